#pragma once

// A screen's write controls as the operator meets them: why nothing may be
// changed, what a control says of it on itself, which controls start a
// change by their caption, and which work now (the read-only table and the
// seeded walk read them the same way).

#include "workspace/WorkspaceWrites.h"

#include <QAbstractButton>
#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace orvo::test {

// Why nothing may be changed: the workspace is read-only, or the session is
// paused (the connection was lost and the guard refuses every data call
// until it is back); or, for one area, the operator may read it but not write
// it (a module right the access answers withheld).
enum class WriteBlock { readOnlyWorkspace, sessionPaused, moduleRight };

inline constexpr WriteBlock kWriteBlocks[] = {WriteBlock::readOnlyWorkspace, WriteBlock::sessionPaused};

inline const char *writeBlockName(WriteBlock block)
{
    return block == WriteBlock::readOnlyWorkspace ? "ReadOnly" : block == WriteBlock::sessionPaused ? "Paused" : "ModuleRight";
}

// The sentence that says why, as the console words it: every read-only text
// names the mode ("This workspace is read-only.", the shell's "READ-ONLY
// MODE — …" banner, "…is in read-only mode…"); a paused session is said by
// the shell's lost-connection banner.
inline bool saysWriteBlock(const QString &text, WriteBlock block)
{
    if (block == WriteBlock::readOnlyWorkspace)
        return text.contains(QStringLiteral("read-only"), Qt::CaseInsensitive);
    // "Your role can read the editorial desk but not change it."
    if (block == WriteBlock::moduleRight)
        return text.contains(QStringLiteral("but not change"));
    return text.contains(workspaceWriteRefusalText(WorkspaceWriteRefusal::sessionPaused))
           || text.contains(QStringLiteral("Orvo can't be reached.")) || text.contains(QStringLiteral("Sign in again to continue."));
}

// The part of a control's words that says the gate or a right keeps it off
// ("…is read-only", the paused session's sentence, "…can read … but not
// change it", "… write access required"); empty when none does.
inline QString gateOrRightSentence(const QString &words)
{
    for (const QString &line : words.split(QRegularExpression(QStringLiteral("[\\n]|(?<=[.!])\\s+")), Qt::SkipEmptyParts)) {
        if (saysWriteBlock(line, WriteBlock::readOnlyWorkspace) || saysWriteBlock(line, WriteBlock::sessionPaused)
            || saysWriteBlock(line, WriteBlock::moduleRight) || line.contains(QStringLiteral("access required"), Qt::CaseInsensitive))
            return line.trimmed();
    }
    return {};
}

// What hovering the control shows: its tooltip, or (a help event goes up to
// the parent while none answers it) the nearest one of the parts it sits in.
inline QString shownToolTip(const QWidget &control)
{
    for (const QWidget *at = &control; at; at = at->isWindow() ? nullptr : at->parentWidget()) {
        if (!at->toolTip().isEmpty())
            return at->toolTip();
    }
    return {};
}

// The control says why itself: what hovering it shows, or its accessible
// description for one read aloud. A banner elsewhere (the shell's) names the
// mode, not what this control would have done.
inline bool controlSaysWriteBlock(const QWidget &control, WriteBlock block)
{
    return saysWriteBlock(shownToolTip(control), block) || saysWriteBlock(control.accessibleDescription(), block);
}

// The generic rule for a control's action: its caption's first word starts a
// change ("[ NEW EVENT ]", "Save", "+ ADD GUEST", "Archive…"). Copying,
// opening, exporting and closing do not. A row names the controls the rule
// cannot read (an icon, a toggle) and the few it takes wrongly.
inline QString writeControlCaption(const QAbstractButton &button)
{
    QString caption = button.text();
    if (caption.trimmed().isEmpty())
        caption = button.accessibleName();
    return caption;
}

inline bool captionStartsAChange(const QString &caption)
{
    static const QStringList kWords = {
        QStringLiteral("NEW"),      QStringLiteral("CREATE"),     QStringLiteral("ADD"),     QStringLiteral("SAVE"),
        QStringLiteral("DELETE"),   QStringLiteral("ARCHIVE"),    QStringLiteral("UNARCHIVE"), QStringLiteral("RESTORE"),
        QStringLiteral("REMOVE"),   QStringLiteral("UNLINK"),     QStringLiteral("LINK"),    QStringLiteral("INVITE"),
        QStringLiteral("ISSUE"),    QStringLiteral("REVOKE"),     QStringLiteral("RESEND"),  QStringLiteral("SEND"),
        QStringLiteral("IMPORT"),   QStringLiteral("EDIT"),       QStringLiteral("DISCONNECT"), QStringLiteral("CONNECT"),
        QStringLiteral("UPLOAD"),   QStringLiteral("APPLY"),      QStringLiteral("CHECK"),   QStringLiteral("UNDO"),
        QStringLiteral("MERGE"),    QStringLiteral("ENRICH"),     QStringLiteral("DUPLICATE"), QStringLiteral("PUBLISH"),
        QStringLiteral("SHARE"),    QStringLiteral("ASSIGN"),     QStringLiteral("MOVE"),    QStringLiteral("RENAME"),
        QStringLiteral("LOCK"),     QStringLiteral("UNLOCK"),     QStringLiteral("STOP"),
        QStringLiteral("REQUEST"),  QStringLiteral("WITHDRAW"),   QStringLiteral("DOWNGRADE"), QStringLiteral("UPGRADE"),
        QStringLiteral("CANCEL EVENT"),
    };
    static const QRegularExpression kLeading(QStringLiteral("^[^A-Za-z]+"));
    // "[ + CONTACT ]", "+ Add": a plus adds.
    if (caption.trimmed().remove(QLatin1Char('[')).trimmed().startsWith(QLatin1Char('+')))
        return true;
    const QString words = caption.toUpper().remove(kLeading).simplified();
    const QString first = words.section(QLatin1Char(' '), 0, 0).remove(QRegularExpression(QStringLiteral("[^A-Z]")));
    if (first.isEmpty())
        return false;
    for (const QString &word : kWords) {
        if (word.contains(QLatin1Char(' ')) ? words.startsWith(word) : first == word)
            return true;
    }
    return false;
}

namespace read_only_detail {

// Where a control sits on the screen, the same in two consoles over the same
// data: the kinds and names of its parents, its own and its caption, and its
// place among controls that read alike.
inline QStringList controlKeys(const QWidget &screen, const QList<QAbstractButton *> &buttons)
{
    QStringList keys;
    QHash<QString, int> places;
    for (const QAbstractButton *button : buttons) {
        QStringList parts{QString::fromLatin1(button->metaObject()->className()) + u' ' + button->objectName() + u' '
                          + writeControlCaption(*button)};
        for (const QWidget *at = button->parentWidget(); at && at != &screen; at = at->parentWidget())
            parts.prepend(QString::fromLatin1(at->metaObject()->className()) + u' ' + at->objectName());
        const QString path = parts.join(QLatin1Char('/'));
        keys.append(path + u'#' + QString::number(++places[path]));
    }
    return keys;
}

inline QList<QAbstractButton *> shownButtons(const QWidget &screen)
{
    QList<QAbstractButton *> shown;
    for (QAbstractButton *button : screen.findChildren<QAbstractButton *>()) {
        if (button->isVisible())
            shown.append(button);
    }
    return shown;
}

// The controls of the screen that work now, by where they sit.
inline QSet<QString> workingControls(const QWidget &screen)
{
    const QList<QAbstractButton *> shown = shownButtons(screen);
    const QStringList keys = controlKeys(screen, shown);
    QSet<QString> working;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (shown.at(i)->isEnabled())
            working.insert(keys.at(i));
    }
    return working;
}

} // namespace read_only_detail

} // namespace orvo::test
