/*
 * Lets the user pick a known server alias or type a new one, and is accepted only after a
 * connection to the address has worked. Picking a name copies its stored address into the fields,
 * and address() reads the fields afresh for each trial. Test and Connect share tryAddress(), which
 * checks the fields, calls the counter and puts the outcome in the result label; Connect insists
 * on a name first.
 */
#include "tsharedatlasdlg.h"

#include "dialogparts.h"
#include "lang/addedtexts.h"
#include "lang/plural.h"

#include "platform/error.h"
#include "platform/ui/handlerguard.h"
#include "platform/ui/helpviewer.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace florasta::shell {

namespace {

using lang::Added;

constexpr int CancelRow = 226;

template <typename W> W *named(W *widget, const char *objectName, const QString &spoken) {
    widget->setObjectName(QLatin1String(objectName));
    widget->setAccessibleName(spokenName(spoken));
    return widget;
}

// USER wins; LOGNAME is asked only when USER is unset or empty. With neither set the user field
// starts blank.
QString loginName() {
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? qEnvironmentVariable("LOGNAME") : user;
}

} // namespace

TSharedAtlasDlg::TSharedAtlasDlg(const QList<app::ServerAddress> &known, Counter count,
                                 QWidget *parent)
    : QDialog(parent)
    , m_known(known)
    , m_count(std::move(count)) {
    setObjectName(QStringLiteral("SharedAtlasDlg"));
    platform::setHelpPage(this, QStringLiteral("shared.html"));
    setWindowTitle(lang::text(Added::SharedAtlasTitle));

    m_name = named(new QComboBox(this), "NameBox", lang::text(Added::SharedAtlasNameLabel));
    m_name->setEditable(true);
    // A typed name is not added to the list on Enter, so the list keeps to the names in m_known.
    m_name->setInsertPolicy(QComboBox::NoInsert);
    for (const app::ServerAddress &address : m_known)
        m_name->addItem(address.name);
    m_host = named(new QLineEdit(this), "HostEdit", lang::text(Added::ServerHostLabel));
    m_port = named(new QSpinBox(this), "PortEdit", lang::text(Added::ServerPortLabel));
    m_port->setRange(1, 65535);
    m_port->setValue(5432);
    m_database = named(new QLineEdit(this), "DatabaseEdit", lang::text(Added::ServerDatabaseLabel));
    m_user = named(new QLineEdit(this), "UserEdit", lang::text(Added::ServerUserLabel));
    m_user->setText(loginName());

    auto *form = new QFormLayout;
    form->addRow(lang::text(Added::SharedAtlasNameLabel), m_name);
    form->addRow(lang::text(Added::ServerHostLabel), m_host);
    form->addRow(lang::text(Added::ServerPortLabel), m_port);
    form->addRow(lang::text(Added::ServerDatabaseLabel), m_database);
    form->addRow(lang::text(Added::ServerUserLabel), m_user);

    auto *note = named(new QLabel(lang::text(Added::PasswordNote), this), "PasswordNote",
                       lang::text(Added::PasswordNote));
    note->setWordWrap(true);
    m_result = named(new QLabel(this), "ResultLabel", lang::text(Added::TestConnectionButton));
    m_result->setWordWrap(true);
    m_result->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    auto *buttons = new QDialogButtonBox(this);
    m_test = named(
        buttons->addButton(lang::text(Added::TestConnectionButton), QDialogButtonBox::ActionRole),
        "TestBtn", lang::text(Added::TestConnectionButton));
    // Push buttons in a dialog can become the default when they get focus; switching that off here
    // and on Cancel keeps Connect the default.
    m_test->setAutoDefault(false);
    m_connect =
        named(buttons->addButton(lang::text(Added::ConnectButton), QDialogButtonBox::AcceptRole),
              "ConnectBtn", lang::text(Added::ConnectButton));
    m_connect->setDefault(true);
    QPushButton *cancel =
        named(buttons->addButton(lang::text(lang::Added(CancelRow)), QDialogButtonBox::RejectRole),
              "CancelBtn", lang::text(lang::Added(CancelRow)));
    cancel->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(m_result);
    layout->addWidget(buttons);
    resize(460, sizeHint().height());

    connect(m_name, &QComboBox::textActivated, this, &TSharedAtlasDlg::fillFrom);
    connect(m_test, &QPushButton::clicked, this,
            [this] { platform::guarded(this, [this] { tryAddress(); }); });
    // The button box's accepted signal is left unconnected, so the accept role alone does not
    // close the dialog; that goes through connectClicked().
    connect(m_connect, &QPushButton::clicked, this,
            [this] { platform::guarded(this, [this] { connectClicked(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    if (!m_known.isEmpty())
        fillFrom(m_known.first().name);
    m_name->setFocus();
}

// Ignores case, stops at the first match and shows the stored spelling: "garden" typed for a known
// "Garden" becomes "Garden". A name that matches none leaves the fields as they are, so a new
// alias can start from the address shown.
void TSharedAtlasDlg::fillFrom(const QString &name) {
    for (const app::ServerAddress &address : m_known) {
        if (address.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        m_name->setEditText(address.name);
        m_host->setText(address.host);
        m_port->setValue(address.port);
        m_database->setText(address.database);
        m_user->setText(address.user);
        m_result->clear();
        return;
    }
}

app::ServerAddress TSharedAtlasDlg::address() const {
    return {m_name->currentText().trimmed(), m_host->text().trimmed(), m_port->value(),
            m_database->text().trimmed(), m_user->text().trimmed()};
}

QString TSharedAtlasDlg::result() const {
    return m_result->text();
}

// Only the database is required here. An empty host or user goes on to the trial, and the name is
// left to connectClicked(), since a test needs none.
QString TSharedAtlasDlg::missing() {
    const app::ServerAddress wanted = address();
    if (wanted.database.isEmpty()) {
        m_database->setFocus();
        return lang::text(Added::ServerDatabaseRequired);
    }
    return {};
}

// Success means that the counter returned: an atlas with 0 records works too. Only florasta::Error
// becomes words in the label; any other exception leaves this method with the label unchanged.
bool TSharedAtlasDlg::tryAddress() {
    QString words = missing();
    bool works = false;
    if (words.isEmpty()) {
        try {
            const qint64 records = m_count(address());
            // Both values go in with one arg() call, so a "%2" in the database name is not taken
            // for a placeholder.
            words = lang::countText(records, Added::ConnectionWorksOne, Added::ConnectionWorks)
                        .arg(address().database, QString::number(records));
            works = true;
        } catch (const Error &error) {
            words = lang::text(Added::ConnectionFailed).arg(error.message());
        }
    }
    m_result->setText(words);
    return works;
}

// The address is tried again even right after a successful Test, because the fields may have
// changed since.
void TSharedAtlasDlg::connectClicked() {
    if (address().name.isEmpty()) {
        m_result->setText(lang::text(Added::SharedAtlasNameRequired));
        m_name->setFocus();
        return;
    }
    if (tryAddress())
        accept();
}

} // namespace florasta::shell
