// The Settings walk's presses on the Documents page in the shell: the
// letterhead's fields typed and [ SAVE CHANGES ] pressed once or twice, now
// and then left for another page mid-send and come back to; the signature
// replaced (its file picked in the panel [ UPLOAD SIGNATURE ] opens) or removed.
#include "settings/SettingsWalkStore.h"

#include "design/document/DocumentKit.h"
#include "localbackend/documents/DocumentsStandIn.h"
#include "publishing/letters/PublishingState.h"
#include "support/SeededWalkFilePanel.h"

#include <QPlainTextEdit>

namespace orvo::test::settings_walk {

namespace {

constexpr char kStationeryBucket[] = "orvo-verify-stationery";

bool editsDefaults(const DocumentDefaultsEditor *editor)
{
    return editor
           && (editor->content() == DocumentDefaultsEditor::Content::letters
               || editor->content() == DocumentDefaultsEditor::Content::callSheets);
}

// Whether the widget is part of the one so named (a labelled field's line).
bool within(const QWidget *widget, const QString &name)
{
    for (const QWidget *at = widget; at; at = at->parentWidget()) {
        if (at->objectName() == name)
            return true;
    }
    return false;
}

} // namespace

PublishingState &SettingsWalkStore::publishing() const
{
    return m_session.publishingState();
}

QJsonObject SettingsWalkStore::heldStationery() const
{
    const std::shared_ptr<localbackend::DocumentsStandIn> &documents = m_standIn.demoLetters();
    return documents ? documents->stationery : QJsonObject();
}

QPointer<DocumentDefaultsEditor> SettingsWalkStore::defaultsOnScreen()
{
    if (!m_screen->onPage(SettingsSubarea::documents))
        return {};
    // The page reads the defaults as it comes on screen.
    waitUntil([this] { return !publishing().stationery().loading && !publishing().stationery().saving; },
              kStandInFinishes);
    QCoreApplication::processEvents();
    QPointer<DocumentDefaultsEditor> editor = m_screen->defaults();
    return editsDefaults(editor) ? editor : nullptr;
}

void SettingsWalkStore::landStationery(Outcome outcome, int press)
{
    if (outcome.held && outcome.held())
        outcome.held = [] { return true; };
    // A later press of the defaults writes the line this one left.
    outcome.shown = press == m_stationeryPresses ? shownFromErrorText(publishing().stationery().error) : ShownOutcome{};
    m_landed.push_back(std::move(outcome));
}

QCoro::Task<void> SettingsWalkStore::letterhead(WalkRandom &r)
{
    QPointer<DocumentDefaultsEditor> editor = defaultsOnScreen();
    if (!editor)
        co_return;
    // Each field typed or left as read; the sender, when typed, mostly an
    // address on the letters' domain (any other the service refuses).
    const QString domain = textOf(tenantRow().value(QStringLiteral("sender_domain")));
    for (QWidget *field : walkFields(*editor)) {
        if (!r.chance(70))
            continue;
        QString text;
        if (field->objectName() == QLatin1String("footer"))
            text = walk_values::text(r) + (r.chance(30) ? QStringLiteral("\n") + walk_values::text(r, 0, false) : QString());
        else if (within(field, QStringLiteral("lorSender")))
            text = r.chance(25) || domain.isEmpty()
                       ? walk_values::email(r)
                       : QStringLiteral("letters.%1@").arg(++m_serial) + domain;
        else
            text = walk_values::text(r, 120);
        walkTypeIntoField(field, text);
        ++m_letterheadTypings;
    }
    if (!editor)
        co_return;
    m_screen->noteScroll();
    // What the save sends: the drafts as the fields left them.
    const PublishingStationery drafts = publishing().stationery();
    const bool letters = publishing().documentDefaultsTarget() == DocumentDefaultsTarget::letters;
    const bool sendsSender = letters
                             && drafts.lorSenderDraft.trimmed().toLower()
                                    != drafts.stationery.lorSenderEmail.value_or(QString()).trimmed().toLower();
    const auto holds = [this, drafts, letters, sendsSender] {
        const QJsonObject now = heldStationery();
        const auto text = [&now](const char *column) { return textOf(now.value(QLatin1String(column))); };
        if (text("verify_letterhead_footer") != drafts.footerDraft)
            return false;
        if (!letters)
            return true;
        if (sendsSender
            && text("verify_lor_sender_email").compare(drafts.lorSenderDraft.trimmed(), Qt::CaseInsensitive) != 0)
            return false;
        return text("verify_signatory_name") == drafts.signatoryNameDraft
               && text("verify_signatory_title") == drafts.signatoryTitleDraft;
    };
    Outcome outcome;
    outcome.what = QStringLiteral("the Documents page's letterhead");
    outcome.held = holds;
    outcome.heldBefore = holds();
    // A colleague's letterhead landing while the save is out may stand after it.
    outcome.colleagueSince = [this, colleague = m_colleagueLetterheads] { return m_colleagueLetterheads != colleague; };
    // The drafts are the store's: they outlive the page, and what the
    // operator types over them since is theirs.
    outcome.typed = [this, drafts, typing = m_letterheadTypings] {
        const PublishingStationery &now = publishing().stationery();
        return typing != m_letterheadTypings
               || (now.footerDraft == drafts.footerDraft && now.signatoryNameDraft == drafts.signatoryNameDraft
                   && now.signatoryTitleDraft == drafts.signatoryTitleDraft && now.lorSenderDraft == drafts.lorSenderDraft);
    };
    auto *save = editor->findChild<QAbstractButton *>(QStringLiteral("defaultsSave"));
    ++m_screenPresses;
    // The save sends the footer, name and title whole: a colleague's letterhead
    // is this press's to write over.
    const std::shared_ptr<void> pressing = pressOf(QStringLiteral("letterhead"));
    const bool pressed = r.chance(25) ? walkPressTwice(save) > 0
                                      : walkPress(save);
    // A press that could not be made (nothing changed, a sheet over it) sent nothing.
    if (!pressed)
        co_return;
    const int press = ++m_stationeryPresses;
    // Now and then the operator leaves for another page while it sends, and comes back.
    if (publishing().stationery().saving && r.chance(30)) {
        m_screen->showPage(SettingsSubarea::team);
        m_screen->showPage(SettingsSubarea::documents);
    }
    QCoro::Task<void> waiting = whileBusy([this] { return publishing().stationery().saving; });
    co_await std::move(waiting);
    m_screen->noteScroll();
    landStationery(std::move(outcome), press);
}

QCoro::Task<void> SettingsWalkStore::signature(WalkRandom &r)
{
    QPointer<DocumentDefaultsEditor> editor = defaultsOnScreen();
    if (!editor || editor->content() != DocumentDefaultsEditor::Content::letters)
        co_return;
    auto *upload = editor->findChild<QAbstractButton *>(QStringLiteral("signatureUpload"));
    auto *remove = editor->findChild<QAbstractButton *>(QStringLiteral("signatureRemove"));
    const auto pressable = [](const QWidget *control) {
        return control && walk_screen_detail::shownAndOn(*control) && !walk_screen_detail::behindASheet(*control);
    };
    const bool removal = r.chance(30) && pressable(remove);
    QByteArray picture;
    QString path;
    if (!removal) {
        if (!pressable(upload))
            co_return;
        path = pictureOnDisk(r, QStringLiteral("signature"), picture);
        if (path.isEmpty())
            co_return;
    }
    const auto stored = [this, removal, picture] {
        const QString at = textOf(heldStationery().value(QStringLiteral("verify_signature_path")));
        if (removal)
            return at.isEmpty();
        return !at.isEmpty() && m_storage.objectData(QLatin1String(kStationeryBucket), at) == picture;
    };
    Outcome outcome;
    outcome.what = removal ? QStringLiteral("the Documents page's signature removal")
                           : QStringLiteral("the Documents page's signature");
    outcome.held = stored;
    outcome.heldBefore = stored();
    ++m_screenPresses;
    if (!(removal ? walkPress(remove) : walkPressPickingFile(upload, path)))
        co_return;
    if (!publishing().stationery().saving)
        co_return;
    const int press = ++m_stationeryPresses;
    QCoro::Task<void> waiting = whileBusy([this] { return publishing().stationery().saving; });
    co_await std::move(waiting);
    landStationery(std::move(outcome), press);
}

QCoro::Task<void> SettingsWalkStore::colleagueLetterhead(WalkRandom &r)
{
    const std::shared_ptr<localbackend::DocumentsStandIn> &documents = m_standIn.demoLetters();
    if (!documents)
        co_return;
    // One field or more of the three the letterhead's save sends.
    const char *columns[] = {"verify_letterhead_footer", "verify_signatory_name", "verify_signatory_title"};
    const int first = r.below(3);
    for (int i = 0; i < 3; ++i) {
        if (i != first && !r.chance(30))
            continue;
        const QString column = QLatin1String(columns[i]);
        const QString value = (i == 0 ? walk_values::text(r) : walk_values::text(r, 120))
                              + QStringLiteral(" (a colleague's %1)").arg(++m_serial);
        documents->stationery.insert(column, value);
        keep({QStringLiteral("letterhead:") + column, QStringLiteral("letterhead's ") + column + QStringLiteral(" ") + value,
              [this, column, value] { return textOf(heldStationery().value(column)) == value; },
              byRightOf(QStringLiteral("letterhead"))});
    }
    documents->publish();
    ++m_colleagueChanges;
    ++m_colleagueLetterheads;
    co_return;
}

void SettingsWalkStore::defaultsHeld(WalkChecks &checks) const
{
    DocumentDefaultsEditor *editor = m_screen->defaults();
    if (!editor || !editor->isVisible())
        return;
    const PublishingStationery &s = publishing().stationery();
    // Shown is true: a field left as read shows what the stand-in holds once
    // the page has read it (a colleague's letterhead after a reload).
    if (!s.loading && !s.saving && s.defaultsCurrent && !s.readFailed) {
        const QJsonObject held = heldStationery();
        const auto shows = [&](const char *column, const std::optional<QString> &read, const QString &draft) {
            const QString now = textOf(held.value(QLatin1String(column)));
            if (read.value_or(QString()) == now && draft == now)
                expectScreenShows(checks, *editor, now, QStringLiteral("the Documents page's ") + QLatin1String(column));
        };
        shows("verify_letterhead_footer", s.stationery.letterheadFooter, s.footerDraft);
        if (editor->content() == DocumentDefaultsEditor::Content::letters) {
            shows("verify_signatory_name", s.stationery.signatoryName, s.signatoryNameDraft);
            shows("verify_signatory_title", s.stationery.signatoryTitle, s.signatoryTitleDraft);
        }
    }
    // The action bar hides while the defaults are read again (after a save,
    // on coming back): where it shows, its line is the last write's.
    const auto *bar = editor->findChild<QWidget *>(QStringLiteral("defaultsActionBar"));
    const auto *said = editor->findChild<QLabel *>(QStringLiteral("defaultsMessage"));
    if (!bar || !bar->isVisible() || !said)
        return;
    if (s.error)
        checks.expect(WalkRule::shownIsTrue, said->isVisible() && said->text() == *s.error,
                      QStringLiteral("the Documents page says \"%1\" where the last save ended \"%2\"")
                          .arg(said->isVisible() ? said->text() : QString(), *s.error));
    else if (!s.notice)
        checks.expect(WalkRule::shownIsTrue, !said->isVisible(),
                      QStringLiteral("the Documents page says \"%1\", and the last save left no line").arg(said->text()));
}

} // namespace orvo::test::settings_walk
