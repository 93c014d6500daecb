#include "mainform.h"

#include "platform/ui/screencentre.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>

namespace florasta::regedit {

const QString TMainForm::EngineKey = QStringLiteral("SOFTWARE\\Borland\\Database Engine");
const QString TMainForm::LanguageKey = QStringLiteral("SOFTWARE\\Borland\\BLW32");

namespace {

constexpr int ClientWidth = 416;
constexpr int ClientHeight = 157;
constexpr int StatusHeight = 19;

// One group of the window: a display-only path box and its browse button.
QLineEdit *addPathGroup(QGroupBox *group, const QString &name, const QString &initialText,
                        QPushButton **button, const QString &buttonName, const QString &caption) {
    auto *edit = new QLineEdit(initialText, group);
    edit->setObjectName(name);
    edit->setGeometry(12, 18, 321, 21);
    edit->setEnabled(false);
    edit->setAccessibleName(group->title());

    *button = new QPushButton(caption, group);
    (*button)->setObjectName(buttonName);
    (*button)->setGeometry(338, 16, 54, 24);
    (*button)->setAccessibleName(QStringLiteral("Browse"));
    (*button)->setAccessibleDescription(group->title());
    return edit;
}

} // namespace

TMainForm::TMainForm(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Dravell"));
    // The fixed geometry was laid out for an 11-pixel font; a larger default would clip captions.
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);
    setFixedSize(ClientWidth, ClientHeight);
    buildControls();

    platform::centreOnScreen(this);
}

TMainForm::~TMainForm() {
    FormDestroy();
}

void TMainForm::buildControls() {
    auto *panel = new QFrame(this);
    panel->setGeometry(0, 0, ClientWidth, ClientHeight - StatusHeight);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    GroupBox1 = new QGroupBox(QStringLiteral("Configuration File Path"), panel);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 6, 401, 51);
    CfgPath = addPathGroup(GroupBox1, QStringLiteral("CfgPath"), QStringLiteral("cfgpath"),
                           &Button1, QStringLiteral("Button1"), QStringLiteral("&Browse"));

    // Both buttons read "Browse"; each gets an access key of its own so Alt reaches either.
    GroupBox2 = new QGroupBox(QStringLiteral("BDE Core DLL Path"), panel);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(8, 62, 401, 51);
    DLLPath = addPathGroup(GroupBox2, QStringLiteral("DLLPath"), QStringLiteral("dllpath"),
                           &Button2, QStringLiteral("Button2"), QStringLiteral("B&rowse"));

    chkSave = new QCheckBox(QStringLiteral("Save CFG as Win32 only"), panel);
    chkSave->setObjectName(QStringLiteral("chkSave"));
    // Fonts here run wider than the ones the layout was drawn with: let the caption take the free
    // room up to the hidden box beside it rather than clip it.
    chkSave->setGeometry(8, 116, qBound(141, chkSave->sizeHint().width(), 164), 17);
    chkSave->setAccessibleName(chkSave->text());

    chkAutoCreate =
        new QCheckBox(QStringLiteral("Create registry entries (not implemented yet)"), panel);
    chkAutoCreate->setObjectName(QStringLiteral("chkAutoCreate"));
    chkAutoCreate->setGeometry(172, 116, 225, 17);
    chkAutoCreate->setAccessibleName(chkAutoCreate->text());
    chkAutoCreate->setVisible(false);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setGeometry(0, ClientHeight - StatusHeight, ClientWidth, StatusHeight);
    StatusBar1->setSizeGripEnabled(false);
    m_statusPanel = new QLabel(QStringLiteral("Status"), StatusBar1);
    m_statusPanel->setFixedWidth(245);
    StatusBar1->addWidget(m_statusPanel);
    StatusBar1->addWidget(new QLabel(StatusBar1), 1);

    setTabOrder(CfgPath, Button1);
    setTabOrder(Button1, DLLPath);
    setTabOrder(DLLPath, Button2);
    setTabOrder(Button2, chkAutoCreate);
    setTabOrder(chkAutoCreate, chkSave);

    // toggled, not clicked: ticking the box from code must store the state just as a click does,
    // and setting the state it already has must not.
    connect(chkSave, &QCheckBox::toggled, this, &TMainForm::chkSaveClick);
    connect(Button1, &QPushButton::clicked, this, &TMainForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TMainForm::Button2Click);
}

QString TMainForm::statusText() const {
    return m_statusPanel->text();
}

void TMainForm::setStatus(const QString &text) {
    m_statusPanel->setText(text);
}

void TMainForm::showPaths() {
    CfgPath->setText(m_cfgPath.toLower());
    DLLPath->setText(m_dllPath.toLower());
}

void TMainForm::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system (a restore from minimised), not from
    // the program showing the window.
    if (!event->spontaneous())
        FormShow();
}

} // namespace florasta::regedit
