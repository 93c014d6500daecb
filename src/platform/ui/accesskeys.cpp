#include "accesskeys.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QShortcut>
#include <QTabBar>

namespace florasta::platform {

namespace {

constexpr char GivenText[] = "givenText";
constexpr char KeyedText[] = "keyedText";

// Where each character a key could be chosen from stands in `caption`, and whether it starts a
// word; the ampersands themselves and what "&&" escapes are no candidates.
struct Candidate {
    qsizetype at;
    bool wordStart;
};

QList<Candidate> candidates(const QString &caption) {
    QList<Candidate> found;
    bool afterLetter = false;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption[i];
        if (c == u'&') {
            if (i + 1 < caption.size() && caption[i + 1] == u'&') {
                ++i; // the escaped ampersand is text, and no letter
                afterLetter = false;
            }
            continue;
        }
        if (c.isLetterOrNumber())
            found.append({i, !afterLetter});
        afterLetter = c.isLetterOrNumber();
    }
    return found;
}

// `caption` with the key put before position `at`; a lone ampersand, which the toolkit would
// take for a key of its own, is escaped.
QString keyedAt(const QString &caption, qsizetype at) {
    QString keyed;
    keyed.reserve(caption.size() + 2);
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (i == at)
            keyed += u'&';
        const QChar c = caption[i];
        keyed += c;
        if (c != u'&')
            continue;
        if (i + 1 < caption.size() && caption[i + 1] == u'&')
            keyed += caption[++i];
        else
            keyed += u'&';
    }
    return keyed;
}

QString chooseKey(const QString &caption, QSet<QChar> &used) {
    const QList<Candidate> all = candidates(caption);
    for (const bool wordStart : {true, false}) {
        for (const Candidate &candidate : all) {
            if (wordStart && !candidate.wordStart)
                continue;
            const QChar key = caption[candidate.at].toUpper();
            if (used.contains(key))
                continue;
            used.insert(key);
            return keyedAt(caption, candidate.at);
        }
    }
    return caption;
}

// The keys the buttons, labels and tabs of `window` carry: a title of its menu bar must not
// take one of them, or Alt and the letter would reach neither.
QSet<QChar> keysOfWindow(QWidget *window) {
    QSet<QChar> keys;
    const auto add = [&keys](const QString &caption) {
        if (const QChar key = accessKey(caption); !key.isNull())
            keys.insert(key);
    };
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (w->window() != window)
            continue; // a window of its own that this one owns
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            add(button->text());
        else if (auto *label = qobject_cast<QLabel *>(w); label && label->buddy())
            add(label->text());
        else if (auto *box = qobject_cast<QGroupBox *>(w))
            add(box->title());
        else if (auto *tabs = qobject_cast<QTabBar *>(w))
            for (int i = 0; i < tabs->count(); ++i)
                add(tabs->tabText(i));
    }
    return keys;
}

// Chooses the keys of the bar and of each menu again whenever an item comes, goes or changes.
class Keeper : public QObject {
public:
    explicit Keeper(QMenuBar *bar)
        : QObject(bar)
        , m_bar(bar) {
        watch(bar);
        auto *f10 = new QShortcut(QKeySequence(Qt::Key_F10), bar);
        f10->setContext(Qt::WindowShortcut);
        connect(f10, &QShortcut::activated, this, &Keeper::openFirstMenu);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        switch (event->type()) {
        case QEvent::ActionAdded:
        case QEvent::ActionChanged:
        case QEvent::ActionRemoved:
        case QEvent::Show:
            if (!m_keying)
                rekey(static_cast<QWidget *>(watched));
            break;
        default:
            break;
        }
        return false;
    }

private:
    void watch(QWidget *items) {
        if (m_watched.contains(items))
            return;
        m_watched.append(items);
        items->installEventFilter(this);
        rekey(items);
    }

    void rekey(QWidget *items) {
        QList<QAction *> actions;
        QStringList given;
        for (QAction *action : items->actions()) {
            if (action->isSeparator())
                continue;
            // A text other than the one given a key here is new: a language put in force, or a
            // command renamed.
            const QVariant keyed = action->property(KeyedText);
            const QString text = keyed.isValid() && keyed.toString() == action->text()
                                     ? action->property(GivenText).toString()
                                     : action->text();
            actions.append(action);
            given.append(text);
        }
        const QSet<QChar> taken = items == m_bar ? keysOfWindow(m_bar->window()) : QSet<QChar>();
        const QStringList keyed = withAccessKeys(given, taken);
        m_keying = true;
        for (qsizetype i = 0; i < actions.size(); ++i) {
            QAction *action = actions[i];
            action->setProperty(GivenText, given[i]);
            action->setProperty(KeyedText, keyed[i]);
            action->setText(keyed[i]);
        }
        m_keying = false;
        for (QAction *action : std::as_const(actions))
            if (QMenu *menu = action->menu())
                watch(menu);
    }

    void openFirstMenu() {
        for (QAction *action : m_bar->actions()) {
            if (action->menu() && action->isVisible() && action->isEnabled()) {
                m_bar->setActiveAction(action);
                return;
            }
        }
    }

    QMenuBar *m_bar;
    QList<QPointer<QWidget>> m_watched;
    bool m_keying = false;
};

} // namespace

QChar accessKey(const QString &caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        const QChar next = caption[i + 1];
        if (next == u'&') {
            ++i;
            continue;
        }
        if (next.isLetterOrNumber())
            return next.toUpper();
    }
    return {};
}

QStringList withAccessKeys(const QStringList &captions, const QSet<QChar> &taken) {
    QSet<QChar> used;
    for (const QChar key : taken)
        used.insert(key.toUpper());
    for (const QString &caption : captions)
        if (const QChar key = accessKey(caption); !key.isNull())
            used.insert(key);
    QStringList keyed;
    keyed.reserve(captions.size());
    for (const QString &caption : captions)
        keyed.append(accessKey(caption).isNull() ? chooseKey(caption, used) : caption);
    return keyed;
}

void keepAccessKeys(QMenuBar *bar) {
    new Keeper(bar);
}

} // namespace florasta::platform
