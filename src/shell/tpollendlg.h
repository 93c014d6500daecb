#pragma once

#include <QDialog>
#include <QPersistentModelIndex>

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

    QFileSystemModel *m_model = nullptr;
    QPersistentModelIndex m_top; // the shown volume's own folder
};

// The volumes offered by the chooser, as root paths: the user's home, the root of the file
// system, then every mounted volume of removable media, each once.
QStringList pictureVolumes();

} // namespace florasta::shell
