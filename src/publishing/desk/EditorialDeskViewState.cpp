/*
 * Maps desk sheets to text ids and back through one shared table, and reads the session gate from
 * the supplied callback on each call rather than keeping a copy.
 */
#include "publishing/desk/EditorialDeskViewState.h"

#include <array>
#include <utility>

namespace orvo {

namespace {

// Both lookups scan this table, so a new sheet needs a row here; without one the code still
// compiles, but the sheet's id comes back empty and no text leads to it.
constexpr auto kEditorialSheetIds = std::to_array<std::pair<EditorialSheet, const char *>>({
    {EditorialSheet::newIssue, "newIssue"},
    {EditorialSheet::renameIssue, "renameIssue"},
    {EditorialSheet::add, "add"},
    {EditorialSheet::agencies, "agencies"},
    {EditorialSheet::contact, "contact"},
    {EditorialSheet::linkStory, "linkStory"},
    {EditorialSheet::newStory, "newStory"},
    {EditorialSheet::developStory, "developStory"},
});

} // namespace

QString editorialSheetId(EditorialSheet sheet)
{
    for (const auto &[value, id] : kEditorialSheetIds) {
        if (value == sheet)
            return QString::fromLatin1(id);
    }
    return {};
}

std::optional<EditorialSheet> editorialSheetFromId(const QString &text)
{
    for (const auto &[value, id] : kEditorialSheetIds) {
        // Case matters: "newStory" matches its row, while "newstory" falls through to nullopt.
        if (text == QLatin1String(id))
            return value;
    }
    return std::nullopt;
}

EditorialDeskViewState::EditorialDeskViewState(EditorialDeskInputs inputs, QObject *parent)
    : QObject(parent), m_inputs(std::move(inputs))
{
}

TovelSessionGate EditorialDeskViewState::sessionGate() const
{
    // Calling an empty std::function throws, so it is tested first; with none set the gate counts
    // as open.
    return m_inputs.sessionGate ? m_inputs.sessionGate() : TovelSessionGate::open;
}

} // namespace orvo
