/*
 * Takes a person from a typed name or a picked search result to a write on the desk. Typing
 * restarts a pause that ends in searchNow(); the desk holds the results, and choose() moves one of
 * them into the draft, which from then on outranks the typed fields. canSubmit() gates submit(),
 * which sends a Story candidate through addCandidate() and the other two modes through mutate().
 * Call prepare() after a creator, since it puts the starting name and role in, and finish() when
 * the form goes away.
 */
#include "publishing/forms/EditorialPersonForm.h"

#include "editorial/EditorialText.h"
#include "publishing/records/EditorialStoryLabels.h"
#include "publishing/desk/EditorialDeskState.h"
#include "design/suggestions/SuggestionRules.h"
#include "platform/async/SleepFor.h"
#include "platform/json/UuidText.h"

#include <algorithm>

namespace orvo {

namespace {

EditorialJSON personFormLowerId(const QUuid &id)
{
    return EditorialJSON::string(lowerUuidText(id));
}

qsizetype personFormVisibleLength(const QString &text)
{
    // Counts code points, not UTF-16 units: a single character stored as a surrogate pair counts
    // as 1 and stays below the minimum of 2 in showsSuggestions().
    return editorialTrimmed(text).toUcs4().size();
}

// The person search after the name has rested; a newer name cancels the wait.
QCoro::Task<void> personFormSearchAfterPause(QPointer<EditorialPersonForm> form, CancelToken token)
{
    co_await sleepFor(std::chrono::milliseconds(EditorialPersonForm::kSearchPauseMs), token);
    // All three can change during the sleep: the form may be gone, a newer name may have cancelled
    // the wait, or a person may have been picked.
    if (form && !token.isCancelled() && !form->draft().selected)
        form->searchNow();
}

QCoro::Task<void> personFormSearch(QPointer<EditorialDeskState> desk, QString name)
{
    if (desk)
        co_await desk->searchIdentities(std::move(name));
}

} // namespace

EditorialPersonForm::EditorialPersonForm(EditorialDeskState &desk, Mode mode, QObject *parent)
    : QObject(parent), m_desk(&desk), m_mode(mode)
{
    m_draft.manual = EditorialManualDraft::make();
    // The form's derived values follow the desk's published state.
    connect(&desk, &EditorialDeskState::changed, this, &EditorialPersonForm::changed);
}

EditorialPersonForm *EditorialPersonForm::shortlist(EditorialDeskState &desk, const QString &initialName, QObject *parent)
{
    auto *form = new EditorialPersonForm(desk, Mode::shortlist, parent);
    // Only stored here; the draft's name stays as it is until prepare() copies this in.
    form->m_initialName = initialName;
    return form;
}

EditorialPersonForm *EditorialPersonForm::forStory(EditorialDeskState &desk, QUuid storyId,
                                                   std::optional<QString> initialRole, const QString &initialName,
                                                   QObject *parent)
{
    auto *form = new EditorialPersonForm(desk, Mode::story, parent);
    form->m_storyId = storyId;
    form->m_initialRole = std::move(initialRole);
    form->m_initialName = initialName;
    return form;
}

EditorialPersonForm *EditorialPersonForm::linking(EditorialDeskState &desk, EditorialEntry entry, QObject *parent)
{
    auto *form = new EditorialPersonForm(desk, Mode::link, parent);
    // The draft is made before the entry is moved into m_linking below; the other order would read
    // a moved-from entry.
    form->m_draft.manual = EditorialManualDraft::make(entry);
    form->m_initialName = form->m_draft.manual.name;
    form->m_linking = std::move(entry);
    return form;
}

QString EditorialPersonForm::title() const
{
    switch (m_mode) {
    case Mode::shortlist:
        return QStringLiteral("Add to shortlist");
    case Mode::story:
        return QStringLiteral("Add person");
    case Mode::link:
        break;
    }
    return QStringLiteral("Link existing contact");
}

QString EditorialPersonForm::primaryCaption() const
{
    if (m_desk->writing())
        return QStringLiteral("[ SAVING… ]");
    switch (m_mode) {
    case Mode::shortlist:
        return QStringLiteral("[ ADD TO SHORTLIST ]");
    case Mode::story:
        return QStringLiteral("[ ADD PERSON ]");
    case Mode::link:
        break;
    }
    return QStringLiteral("[ LINK CONTACT ]");
}

void EditorialPersonForm::setName(const QString &name)
{
    if (m_draft.manual.name == name)
        return;
    m_draft.manual.name = name;
    // A new name reopens a list that was dismissed, and drops the highlight, which belonged to the
    // results for the old name.
    m_dismissed = false;
    m_choiceFocus.reset();
    restartSearchPause();
    emit changed();
}

void EditorialPersonForm::setManual(const EditorialManualDraft &manual)
{
    // A new name goes through setName() first, so that it restarts the search pause. If nothing
    // else differs, the comparison below then returns and changed() is emitted once; a new name
    // with another new field emits it twice.
    const bool renamed = manual.name != m_draft.manual.name;
    if (renamed) {
        setName(manual.name);
    }
    if (m_draft.manual == manual)
        return;
    m_draft.manual = manual;
    emit changed();
}

void EditorialPersonForm::setStoryRole(const QString &key)
{
    if (m_storyRole == key)
        return;
    m_storyRole = key;
    emit changed();
}

void EditorialPersonForm::setMissingDirectoryDiscipline(const QString &key)
{
    if (m_draft.missingDirectoryDiscipline == key)
        return;
    m_draft.missingDirectoryDiscipline = key;
    emit changed();
}

void EditorialPersonForm::setSearchFocus(bool focused)
{
    if (m_searchFocus == focused)
        return;
    m_searchFocus = focused;
    emit changed();
}

void EditorialPersonForm::prepare()
{
    m_desk->clearDuplicatePerson();
    m_draft.manual.name = m_initialName;
    m_storyRole = m_initialRole.value_or(QString());
    m_searchFocus = true;
    restartSearchPause();
    emit changed();
}

void EditorialPersonForm::finish()
{
    // The pause ends before the results are cleared, otherwise a waiting search could start
    // afterwards and fill them again.
    m_searchPause.cancel();
    m_desk->clearIdentitySearch();
    m_desk->clearDuplicatePerson();
}

void EditorialPersonForm::restartSearchPause()
{
    // A newer name cancels the wait for the older one: the pause is the debounce.
    if (m_draft.selected)
        return;
    QPointer<EditorialPersonForm> self(this);
    m_searchPause.start([self](CancelToken token) { return personFormSearchAfterPause(self, std::move(token)); });
}

bool EditorialPersonForm::hasInput() const
{
    // A picked person is input by itself. Otherwise the typed fields are compared with a fresh
    // draft holding the starting name, so a prefilled name alone is no input, and neither is a
    // changed Story role.
    return m_draft.selected || m_draft.manual != EditorialManualDraft::make(std::nullopt, m_initialName);
}

bool EditorialPersonForm::isDuplicate() const
{
    // The Story mode has no duplicate check here, and a pending write suspends the check for the
    // other modes.
    if (m_mode == Mode::story || m_desk->pending())
        return false;
    if (m_desk->duplicatePerson())
        return true;
    // A person typed by hand is reported as a duplicate only through the desk's own refusal above;
    // the lookup below needs a picked identity.
    if (!m_draft.selected)
        return false;
    return m_desk->hasEntry(*m_draft.selected, m_linking ? std::optional<QUuid>(m_linking->id) : std::nullopt);
}

bool EditorialPersonForm::canSubmit() const
{
    if (!m_desk->canWrite() || !m_draft.canSubmit() || isDuplicate())
        return false;
    // Linking needs a contact from the search; a typed person is not enough, even when the draft
    // itself could be submitted.
    if (m_mode == Mode::link && !m_draft.selected)
        return false;
    return m_mode != Mode::story || !m_storyRole.isEmpty();
}

bool EditorialPersonForm::offersDirectoryDiscipline() const
{
    const std::optional<EditorialAccess> &access = m_desk->access();
    // Access that is not known yet, or does not mention this ability, counts as not having it.
    return m_mode != Mode::story && m_draft.selected && m_draft.selected->needsDirectoryDiscipline() && access
        && access->directoryCanFillDiscipline.value_or(false);
}

bool EditorialPersonForm::refusesDismissal() const
{
    return hasInput() || m_desk->writing() || m_desk->pending();
}

void EditorialPersonForm::requestClose()
{
    if (m_desk->writing())
        return;
    // While a write is pending the form closes without asking, even with input in it.
    if (hasInput() && !m_desk->pending()) {
        m_discard = true;
        emit changed();
        return;
    }
    emit closeRequested();
}

void EditorialPersonForm::keepEditing()
{
    m_discard = false;
    emit changed();
}

EditorialJSON EditorialPersonForm::identityValue() const
{
    return m_draft.selected ? m_draft.selected->payload() : m_draft.manual.identityPayload();
}

QString EditorialPersonForm::action() const
{
    switch (m_mode) {
    case Mode::shortlist:
        return QStringLiteral("add_entry");
    case Mode::story:
        return QStringLiteral("candidate_add");
    case Mode::link:
        break;
    }
    return QStringLiteral("relink_entry");
}

std::optional<EditorialJSON::Object> EditorialPersonForm::payload() const
{
    EditorialJSON::Object out{{QStringLiteral("identity"), identityValue()}};
    if (!m_draft.missingDirectoryDiscipline.isEmpty())
        out.insert(QStringLiteral("missing_directory_discipline"),
                   EditorialJSON::string(m_draft.missingDirectoryDiscipline));
    // A Story form passes both branches and gets no target here; submit() hands its Story and role
    // to addCandidate() instead.
    if (m_mode == Mode::shortlist) {
        if (!m_desk->selectedIssue())
            return std::nullopt;
        out.insert(QStringLiteral("issue_id"), personFormLowerId(*m_desk->selectedIssue()));
    } else if (m_mode == Mode::link) {
        // m_linking is set whenever the mode is link: the constructor is private, and linking() is
        // the only creator using that mode.
        out.insert(QStringLiteral("id"), personFormLowerId(m_linking->id));
        out.insert(QStringLiteral("revision"), EditorialJSON::number(m_linking->revision));
    }
    return out;
}

QCoro::Task<bool> EditorialPersonForm::submit()
{
    // Asked before canSubmit(), so that a refusal by the desk reaches the form as its failure text
    // and does not end in silence.
    if (m_desk->refuseWhileGuarded()) {
        m_failure = m_desk->notice();
        emit changed();
        co_return false;
    }
    if (!canSubmit())
        co_return false;
    QPointer<EditorialPersonForm> self(this);
    bool applied = false;
    // The text of the last attempt goes before the new one is sent, so it is not shown during the
    // write.
    if (m_failure) {
        m_failure.reset();
        emit changed();
    }
    if (m_mode == Mode::story) {
        // forStory() has set m_storyId, and canSubmit() has made sure that the role is not empty.
        applied = co_await m_desk->addCandidate(*m_storyId, m_storyRole, identityValue());
    } else {
        const std::optional<EditorialJSON::Object> body = payload();
        // The shortlist needs an Issue; without one nothing is sent.
        if (!body)
            co_return false;
        applied = co_await m_desk->mutate(action(), *body);
    }
    // The form can be destroyed while the desk writes; the caller still gets the result, but no
    // member may be touched.
    if (!self)
        co_return applied;
    if (applied) {
        emit self->closeRequested();
    } else if (!self->m_desk->pending() && !self->m_desk->writing() && self->m_desk->notice() && !self->isDuplicate()) {
        // Refused with nothing kept to review (the input could not be
        // protected, or a definite refusal): the sheet says it, over its input.
        self->m_failure = self->m_desk->notice();
        emit self->changed();
    }
    co_return applied;
}

QList<EditorialIdentity> EditorialPersonForm::visibleIdentities() const
{
    QList<EditorialIdentity> people = m_desk->identities();
    if (m_mode == Mode::story && !m_storyRole.isEmpty()) {
        // Stable, so the search order survives within both groups: if B and D of A, B, C, D suit
        // the role, the list becomes B, D, A, C.
        std::stable_partition(people.begin(), people.end(), [this](const EditorialIdentity &person) {
            return suggestedStoryRole(person) == std::optional<QString>(m_storyRole);
        });
    }
    return people;
}

int EditorialPersonForm::suggestionListHeight() const
{
    // A person takes 64, a failed source 70 and loading 40, added once even if both sources load.
    // Two people, one failure and one source loading give 128 + 70 + 40 = 238; no people and no
    // notes give the minimum 56, and four people (256) are cut to 240.
    int height = int(m_desk->identities().size()) * 64;
    if (m_desk->directoryPhase() == EditorialLoad::failed)
        height += 70;
    if (m_desk->networkPhase() == EditorialLoad::failed)
        height += 70;
    if (m_desk->directoryPhase() == EditorialLoad::loading || m_desk->networkPhase() == EditorialLoad::loading)
        height += 40;
    return std::clamp(height, 56, 240);
}

bool EditorialPersonForm::showsSuggestions() const
{
    // Either focus keeps the list open, so it stays while a row is highlighted after the name
    // field has lost its focus.
    return !m_draft.selected && !m_dismissed && m_desk->showsIdentityResults() && (m_searchFocus || m_choiceFocus)
        && personFormVisibleLength(m_draft.manual.name) >= 2;
}

void EditorialPersonForm::moveChoice(int step)
{
    QStringList keys;
    // Uses the list as shown, so steps follow the visible order, including the people moved up for
    // the role.
    for (const EditorialIdentity &person : visibleIdentities())
        keys.append(person.id());
    m_choiceFocus = steppedSuggestionHighlight(keys, m_choiceFocus, step);
    emit changed();
}

bool EditorialPersonForm::acceptChoice()
{
    if (!m_choiceFocus)
        return false;
    // The highlight is kept as an id, and newer results may no longer hold it; then nothing is
    // picked and the answer is false.
    for (const EditorialIdentity &person : visibleIdentities()) {
        if (person.id() == *m_choiceFocus) {
            // The loop runs over its own list, so person stays valid although choose() clears the
            // desk's results.
            choose(person);
            return true;
        }
    }
    return false;
}

void EditorialPersonForm::cancelChoices()
{
    m_dismissed = true;
    m_choiceFocus.reset();
    emit changed();
}

void EditorialPersonForm::choose(const EditorialIdentity &person)
{
    // A search still waiting for the pause must not run once the person is picked.
    m_searchPause.cancel();
    m_draft.selected = person;
    m_draft.missingDirectoryDiscipline.clear();
    // A role given at creation is kept. Otherwise the person's suggested one replaces the current
    // role, and without a suggestion it becomes empty, which blocks submitting until one is set.
    if (m_mode == Mode::story && !m_initialRole)
        m_storyRole = suggestedStoryRole(person).value_or(QString());
    m_desk->clearDuplicatePerson();
    m_desk->clearIdentitySearch();
    m_searchFocus = false;
    m_choiceFocus.reset();
    emit changed();
}

void EditorialPersonForm::changePerson()
{
    // Only the pick is undone: the typed draft was kept all along, so the search below resumes
    // with the name entered before.
    m_draft.selected.reset();
    m_draft.missingDirectoryDiscipline.clear();
    m_desk->clearDuplicatePerson();
    m_desk->clearIdentitySearch();
    m_dismissed = false;
    m_searchFocus = true;
    emit changed();
    searchNow();
}

void EditorialPersonForm::searchNow()
{
    // The desk drops answers of a search that is no longer the latest.
    QPointer<EditorialDeskState> desk(m_desk);
    // Copied now, so typing during the search does not change the name it was started with. The
    // search has its own slot because it is started from inside the pause's task.
    const QString name = m_draft.manual.name;
    m_searchNow.start([desk, name](CancelToken) { return personFormSearch(desk, name); });
}

} // namespace orvo
