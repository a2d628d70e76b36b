// The demo's issue board: the spring Issue in three chapters with its
// positions, a few more Stories (one paused), two of them placed and the
// first one the cover; the rest wait in Unassigned.
#include "localbackend/demo/DemoAreas.h"
#include "localbackend/demo/DemoConstants.h"
#include "localbackend/editorial/EditorialDeskStandIn.h"
#include "localbackend/rest/ProcedureKit.h"

#include <QJsonArray>

namespace orvo::localbackend::demo {

namespace {

// Has to build ids just as the desk's seed does, since both refer to the same rows by text:
// desk/story/coast here must give the id the desk's first Story carries.
QString demoBoardId(const QString &what)
{
    return procedure_kit::lowerUuid(demo_directory_detail::stableId(what));
}

// A further Story of the Issue, made like the desk's first one.
QJsonObject demoBoardStory(QJsonObject story, const QString &issue, const QString &key, const QString &title,
                           const QString &stage)
{
    // The copy keeps the fields not overwritten here, such as tenant, owner and revision. is_cover
    // is dropped so that a further Story does not start as the cover, whatever the model held.
    story.insert(QStringLiteral("issue_id"), issue);
    story.insert(QStringLiteral("id"), demoBoardId(QStringLiteral("desk/story/") + key));
    story.insert(QStringLiteral("title"), title);
    story.insert(QStringLiteral("stage"), stage);
    story.insert(QStringLiteral("created_at"), QStringLiteral("2026-11-20T09:00:00Z"));
    story.remove(QStringLiteral("is_cover"));
    return story;
}

} // namespace

void seedDemoEditorialBoard(EditorialDeskStandIn &s)
{
    const QString spring = demoBoardId(QStringLiteral("relationships/issue/spring"));
    const QString tenant = QString::fromLatin1(kTenantIdText);
    // The first Story is the template, so the desk has to be seeded before the board; on an empty
    // list value(0) gives an empty object and the new Stories would lack tenant, owner and
    // revision.
    const QJsonObject model = s.stories.value(0);
    s.stories.append(demoBoardStory(model, spring, QStringLiteral("studios"), QStringLiteral("Studio Visits"),
                                    QStringLiteral("planning")));
    s.stories.append(demoBoardStory(model, spring, QStringLiteral("archive"), QStringLiteral("Notes from the Archive"),
                                    QStringLiteral("planning")));
    s.stories.append(demoBoardStory(model, spring, QStringLiteral("quiet"), QStringLiteral("The Quiet Hour"),
                                    QStringLiteral("paused")));

    // The key feeds the chapter's id, and the slots below name their chapter by it, unchecked: a
    // misspelt key gives a chapter_id no chapter has.
    struct Chapter
    {
        const char *key;
        const char *title;
    };
    static constexpr Chapter kChapters[] = {{"front", "Front of Book"}, {"features", "Features"}, {"back", "Food & Drink"}};
    QJsonArray chapters;
    // Raised before use, so positions start at 1: front is 1, features 2 and back 3.
    int position = 0;
    for (const Chapter &chapter : kChapters) {
        chapters.append(QJsonObject{{QStringLiteral("id"), demoBoardId(QStringLiteral("board/chapter/") + QLatin1String(chapter.key))},
                                    {QStringLiteral("tenant_id"), tenant},
                                    {QStringLiteral("issue_id"), spring},
                                    {QStringLiteral("title"), QString::fromLatin1(chapter.title)},
                                    {QStringLiteral("position"), ++position},
                                    {QStringLiteral("archived"), false}});
    }
    struct Slot
    {
        const char *key;
        const char *title;
        const char *chapter; // none: outside every chapter
        bool recurring;
    };
    static constexpr Slot kSlots[] = {
        {"cover", "Cover", "front", true},          {"letter", "Editor's letter", "front", true},
        {"opener", "Opener", "features", false},    {"feature-1", "Feature one", "features", false},
        {"feature-2", "Feature two", "features", false}, {"portfolio", "Portfolio", "back", true},
        {"last-page", "Last page", "back", true},   {"insert", "Loose insert", nullptr, false},
    };
    // A variable called slots would clash with Qt's macro of that name unless Qt keywords are
    // turned off.
    QJsonArray slotRows;
    // Slots count on through all chapters rather than starting again in each: opener, the first in
    // features, is 3, and the loose insert is 8.
    position = 0;
    for (const Slot &slot : kSlots) {
        // Chapter and format are JSON null where there is none. Only the portfolio slot has a
        // format, and its id matches the one row in the desk's formats.
        slotRows.append(QJsonObject{
            {QStringLiteral("id"), demoBoardId(QStringLiteral("board/slot/") + QLatin1String(slot.key))},
            {QStringLiteral("tenant_id"), tenant},
            {QStringLiteral("issue_id"), spring},
            {QStringLiteral("chapter_id"), slot.chapter ? QJsonValue(demoBoardId(QStringLiteral("board/chapter/")
                                                                                  + QLatin1String(slot.chapter)))
                                                        : QJsonValue()},
            {QStringLiteral("title"), QString::fromLatin1(slot.title)},
            {QStringLiteral("format_id"), QString::fromLatin1(slot.key) == QLatin1String("portfolio")
                                              ? QJsonValue(demoBoardId(QStringLiteral("desk/format/portfolio")))
                                              : QJsonValue()},
            {QStringLiteral("recurring"), slot.recurring},
            {QStringLiteral("position"), ++position},
            {QStringLiteral("archived"), false}});
    }
    // The id is the Story's own, not one for the assignment, so a row leads straight to its Story.
    // A null slot leaves the Story on the board but unplaced, as with archive at position 3.
    const auto assignment = [&](const char *story, const char *slot, qint64 at, bool cover) {
        return QJsonObject{{QStringLiteral("id"), demoBoardId(QStringLiteral("desk/story/") + QLatin1String(story))},
                           {QStringLiteral("issue_id"), spring},
                           {QStringLiteral("is_cover"), cover},
                           {QStringLiteral("slot_id"), slot ? QJsonValue(demoBoardId(QStringLiteral("board/slot/")
                                                                                     + QLatin1String(slot)))
                                                            : QJsonValue()},
                           {QStringLiteral("position"), at}};
    };
    // Only the spring Issue gets a board here. The cover flag for coast sits in its assignment
    // and, through the loop below, in the Story row too; change both together.
    s.boards.insert(spring, QJsonObject{{QStringLiteral("revision"), 1},
                                        {QStringLiteral("chapters"), chapters},
                                        {QStringLiteral("slots"), slotRows},
                                        {QStringLiteral("assignments"),
                                         QJsonArray{assignment("coast", "feature-1", 1, true),
                                                    assignment("ateliers", "portfolio", 2, false),
                                                    assignment("archive", nullptr, 3, false)}},
                                        {QStringLiteral("undo"), QJsonValue()}});
    for (QJsonObject &story : s.stories) {
        // Matched by id rather than by place, so the loop does not depend on the order of the
        // list.
        if (story.value(QStringLiteral("id")).toString() == demoBoardId(QStringLiteral("desk/story/coast")))
            story.insert(QStringLiteral("is_cover"), true);
    }
}

} // namespace orvo::localbackend::demo
