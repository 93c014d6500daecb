#pragma once

#include <QDialog>
#include <QPersistentModelIndex>
#include <QTimer>

class QComboBox;
class QFileSystemModel;
class QFrame;
class QPushButton;
class QTreeView;

namespace florasta::app {
class ProgramContext;
}

namespace florasta::shell {

// The picture path dialog: a directory tree of one volume and a chooser of the mounted volumes
// (home, the root, removable media). Built for one use; OK leaves the choice in directory().
class Tpollendlg : public QDialog {
    Q_OBJECT

public:
    explicit Tpollendlg(app::ProgramContext &context, QWidget *parent = nullptr);

    // The directory marked in the tree, absolute, as the file system spells it ("/" for the
    // root); the root of the volume shown when nothing is marked.
    QString directory() const;
    // Shows the volume that holds `path` and marks `path` in the tree.
    void setDirectory(const QString &path);

public slots:
    void DriveComboBox1Change();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

public:
    QFrame *Bevel1 = nullptr;
    QTreeView *DirectoryListBox1 = nullptr;
    QComboBox *DriveComboBox1 = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;

private:
    void showVolume(const QString &root);
    void hideSiblings(const QModelIndex &parent, int first, int last);
    int volumeIndexFor(const QString &path) const;

    // The folder opened at is scrolled into view whenever the model's rows change, until the
    // user works the tree.
    void keepOpenedInSight();
    void scrollToOpened();

    QFileSystemModel *m_model = nullptr;
    QTimer m_scroll;
    bool m_following = false;
    QPersistentModelIndex m_top; // the shown volume's own folder
};

// The volumes offered by the chooser, as root paths: the user's home, the root of the file
// system, then every mounted volume of removable media, each once.
QStringList pictureVolumes();

} // namespace florasta::shell
