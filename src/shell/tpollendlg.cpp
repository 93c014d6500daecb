#include "tpollendlg.h"

#include "dialogparts.h"

#include "app/programcontext.h"
#include "platform/ui/handlerguard.h"
#include "platform/ui/helpviewer.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileSystemModel>
#include <QFrame>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QStorageInfo>
#include <QTreeView>

namespace florasta::shell {

namespace {

constexpr int CancelRow = 226;

bool isRemovableMount(const QString &root) {
    // Desktop systems mount sticks, cards and discs below these folders.
    for (const char *parent : {"/media/", "/run/media/", "/mnt/"})
        if (root.startsWith(QLatin1String(parent)))
            return true;
    return false;
}

bool contains(const QString &root, const QString &path) {
    if (root == QLatin1String("/"))
        return path.startsWith(u'/');
    return path == root || path.startsWith(root + u'/');
}

} // namespace

QStringList pictureVolumes() {
    QStringList roots{QDir::homePath(), QDir::rootPath()};
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        if (volume.isValid() && volume.isReady() && isRemovableMount(root) && !roots.contains(root))
            roots.append(root);
    }
    roots.removeDuplicates();
    return roots;
}

Tpollendlg::Tpollendlg(app::ProgramContext &context, QWidget *parent)
    : QDialog(parent) {
    setUpFixedDialog(this, "pollendlg", 253, 228);
    platform::setHelpPage(this, QStringLiteral("200.html#tools"));

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->setGeometry(16, 8, 217, 185);

    m_model = new QFileSystemModel(this);
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setReadOnly(true);
    m_model->setRootPath(QDir::rootPath());
    connect(m_model, &QFileSystemModel::rowsInserted, this,
            [this](const QModelIndex &parent, int first, int last) {
                hideSiblings(parent, first, last);
            });
    // The folder model fills a folder's rows after the fact and sorts them later still, each
    // time moving the folder opened at; until the user takes the tree over, every such change
    // brings it back into view.
    connect(m_model, &QFileSystemModel::rowsInserted, this, [this] { keepOpenedInSight(); });
    connect(m_model, &QFileSystemModel::layoutChanged, this, [this] { keepOpenedInSight(); });
    connect(m_model, &QFileSystemModel::directoryLoaded, this, [this] { keepOpenedInSight(); });
    m_scroll.setSingleShot(true);
    m_scroll.setInterval(0);
    connect(&m_scroll, &QTimer::timeout, this, [this] { scrollToOpened(); });

    DirectoryListBox1 = new QTreeView(this);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    DirectoryListBox1->setGeometry(56, 24, 129, 113);
    DirectoryListBox1->setModel(m_model);
    for (int column = 1; column < m_model->columnCount(); ++column)
        DirectoryListBox1->hideColumn(column);
    DirectoryListBox1->setHeaderHidden(true);
    DirectoryListBox1->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    DirectoryListBox1->header()->setStretchLastSection(false);
    DirectoryListBox1->installEventFilter(this);
    DirectoryListBox1->viewport()->installEventFilter(this);

    DriveComboBox1 = new QComboBox(this);
    DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
    DriveComboBox1->setGeometry(48, 152, 145, DriveComboBox1->sizeHint().height());
    for (const QString &root : pictureVolumes())
        DriveComboBox1->addItem(QDir::toNativeSeparators(root), root);

    OKBtn = glyphButton(this, "OKBtn", QStringLiteral("OK"), QStyle::SP_DialogOkButton,
                        QRect(16, 196, 113, 27));
    CancelBtn = glyphButton(this, "CancelBtn", context.text(CancelRow),
                            QStyle::SP_DialogCancelButton, QRect(136, 196, 97, 27));
    CancelBtn->setProperty("tag", CancelRow);
    OKBtn->setDefault(true);

    // No label names the two choosers; the dialog's purpose and the chooser's kind do.
    DirectoryListBox1->setAccessibleName(QStringLiteral("Directory"));
    DriveComboBox1->setAccessibleName(QStringLiteral("Drive"));
    setTabOrder(DirectoryListBox1, DriveComboBox1);
    setTabOrder(DriveComboBox1, OKBtn);
    setTabOrder(OKBtn, CancelBtn);

    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(DriveComboBox1, &QComboBox::activated, this,
            [this] { platform::guarded(this, [this] { DriveComboBox1Change(); }); });

    // The tree opens where the program runs, not at the stored picture path.
    setDirectory(QDir::currentPath());
    OKBtn->setFocus();
}

QString Tpollendlg::directory() const {
    const QModelIndex current = DirectoryListBox1->currentIndex();
    if (current.isValid())
        return m_model->filePath(current);
    return m_model->filePath(DirectoryListBox1->rootIndex());
}

void Tpollendlg::setDirectory(const QString &path) {
    const QString absolute = QDir(path).absolutePath();
    const int volume = volumeIndexFor(absolute);
    DriveComboBox1->setCurrentIndex(volume);
    showVolume(DriveComboBox1->itemData(volume).toString());
    const QModelIndex index = m_model->index(absolute);
    if (!index.isValid())
        return;
    DirectoryListBox1->setCurrentIndex(index);
    m_following = true;
    scrollToOpened();
}

void Tpollendlg::keepOpenedInSight() {
    if (m_following)
        m_scroll.start();
}

void Tpollendlg::scrollToOpened() {
    const QModelIndex current = DirectoryListBox1->currentIndex();
    if (!m_following || !current.isValid())
        return;
    DirectoryListBox1->scrollTo(current, QAbstractItemView::PositionAtCenter);
    // A deep folder is indented past a narrow list's right edge: its name starts in sight.
    const QRect row = DirectoryListBox1->visualRect(current);
    QScrollBar *across = DirectoryListBox1->horizontalScrollBar();
    across->setValue(across->value() + row.left() - DirectoryListBox1->indentation());
}

bool Tpollendlg::eventFilter(QObject *watched, QEvent *event) {
    // Once the user works the tree, it stays where the user puts it.
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        m_following = false;
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void Tpollendlg::DriveComboBox1Change() {
    const QString root = DriveComboBox1->currentData().toString();
    m_following = false;
    showVolume(root);
    // A volume's own folder is its current directory here: there is no per-drive one.
    DirectoryListBox1->setCurrentIndex(m_model->index(root));
}

void Tpollendlg::showVolume(const QString &root) {
    // The tree shows the volume's folder itself as its one top row, so it can be chosen; its
    // siblings stay hidden, also those the model finds later.
    m_top = m_model->index(root);
    DirectoryListBox1->setRootIndex(m_top.parent());
    hideSiblings(m_top.parent(), 0, m_model->rowCount(m_top.parent()) - 1);
    DirectoryListBox1->expand(m_top);
}

void Tpollendlg::hideSiblings(const QModelIndex &parent, int first, int last) {
    if (parent != m_top.parent())
        return;
    for (int row = first; row <= last; ++row)
        DirectoryListBox1->setRowHidden(row, parent, m_model->index(row, 0, parent) != m_top);
}

int Tpollendlg::volumeIndexFor(const QString &path) const {
    // The deepest volume holding the path: a stick below /media wins over the root.
    int best = 0;
    qsizetype bestLength = -1;
    for (int i = 0; i < DriveComboBox1->count(); ++i) {
        const QString root = DriveComboBox1->itemData(i).toString();
        if (contains(root, path) && root.size() > bestLength) {
            best = i;
            bestLength = root.size();
        }
    }
    return best;
}

} // namespace florasta::shell
