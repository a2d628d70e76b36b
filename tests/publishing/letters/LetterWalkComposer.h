// The letter walk's composer on screen (see LetterWalkStore.h): the sheet
// the module's frame hosts over the Documents page in the console's shell;
// opened by the page's "+ NEW" and its "New letter…" or by
// the detail's "Amend letter…"; typed into key by key, its validity picked,
// pressed with its own button, and left by Escape or the window's close
// while its save is out.
#pragma once

#include "support/SeededWalk.h"
#include "support/SeededWalkScreen.h"
#include "support/SheetGateFlip.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/OrvoSegmentedControl.h"
#include "design/confirm/OrvoConfirmationCard.h"
#include "design/confirm/OrvoConfirmationSheet.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include "design/sheet/SheetParts.h"
#include "design/document/DocumentKit.h"
#include "design/document/KeepInDirectoryToggle.h"
#include "design/sheet/SheetHost.h"
#include "publishing/letters/LetterWalkPage.h"
#include "publishing/letters/PublishingState.h"
#include "publishing/letters/views/LetterBearerSection.h"
#include "publishing/letters/views/LetterComposer.h"
#include "publishing/screens/documents/PublishingDocumentsPage.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <memory>
#include <optional>
#include <utility>

namespace orvo::test::letter_walk {

// The composer's text fields: the column the letter row keeps each in, and
// the field's name on the composer.
struct LetterText
{
    const char *column;
    const char *key;
    QString LORDraft::*field;
    bool required;
};
inline const LetterText kLetterTexts[] = {
    {"project_title", "projectTitle", &LORDraft::projectTitle, true},
    {"body_text", nullptr, &LORDraft::bodyText, true},
    {"signatory_name", "signatoryName", &LORDraft::signatoryName, true},
    {"signatory_title", "signatoryTitle", &LORDraft::signatoryTitle, false},
    {"issue_label", "issueLabel", &LORDraft::issueLabel, false},
    {"season_label", "seasonLabel", &LORDraft::seasonLabel, false},
    {"expected_release", "expectedRelease", &LORDraft::expectedRelease, false},
    {"page_extent", "pageExtent", &LORDraft::pageExtent, false},
    {"photographer_name", "photographerName", &LORDraft::photographerName, false},
    {"talent_name", "talentName", &LORDraft::talentName, false},
    {"shoot_location", "shootLocation", &LORDraft::shootLocation, false},
    {"issued_place", "issuedPlace", &LORDraft::issuedPlace, false},
};

class LetterWalkComposer
{
public:
    LetterWalkComposer(PublishingState &state, LetterWalkShell &shell, LetterWalkPage &page)
        : m_state(state)
        , m_shell(shell)
        , m_page(page)
    {
    }
    LetterWalkComposer(const LetterWalkComposer &) = delete;
    LetterWalkComposer &operator=(const LetterWalkComposer &) = delete;

    // The frame's sheet, which follows the store's sheet mode, and whether
    // it stands over the window now.
    SheetHost *sheet() { return m_shell.sheet(&PublishingModuleFrame::composerSheet); }
    bool isUp() { return m_shell.sheetUp(&PublishingModuleFrame::composerSheet); }

    // The composer the sheet shows now; none while it is closed or held back.
    LetterComposer *shown()
    {
        SheetHost *host = sheet();
        if (!host || !host->isShown())
            return nullptr;
        auto *composer = qobject_cast<LetterComposer *>(host->content());
        return composer && composer->isVisible() ? composer : nullptr;
    }

    // The Documents page's "+ NEW" and its "New letter…": none while the
    // composer's sheet is up, as it stands over the page in the console.
    bool pickNewLetter()
    {
        return pressOnPage([](PublishingDocumentsPage &page) {
            return walkPick(page.newLetterAction(), *page.newDocumentButton());
        }) && shown() != nullptr;
    }

    // A press on the Documents page (brought up by the sidebar's row while
    // the frame shows the desk); none while the composer's sheet stands over it.
    bool pressOnPage(const std::function<bool(PublishingDocumentsPage &)> &press)
    {
        if (isUp())
            return false;
        PublishingDocumentsPage *page = m_page.reach();
        if (!page)
            return false;
        const bool pressed = press(*page);
        QCoreApplication::processEvents();
        return pressed;
    }

    // Types into the composer's fields key by key (every one with `all`,
    // else about a third), the bearer's name and the validity too for a new
    // letter, and picks the shoot's day and the addressee; answers what each
    // text field (and the addressee) holds after, by its column. The
    // required ones are never left blank. The bearer's e-mail stays blank:
    // a bearer by name, as the walk's stored letters hold.
    WalkFields type(WalkRandom &r, bool all)
    {
        WalkFields typed;
        LetterComposer *composer = shown();
        if (!composer)
            return typed;
        if (all) {
            if (QLineEdit *name = composer->bearer()->nameField(); name && name->isEnabled())
                walkTypeInto(name, walk_values::name(r));
            if (LORDateField *valid = composer->validUntil()) {
                walkPress(valid->setButton());
                walkTypeIntoField(valid->picker(), walk_values::date(r).toString(Qt::ISODate));
            }
        }
        // The picks: the shoot's day (set first while unset) and the addressee.
        if (LORDateField *shoot = composer->shootDate(); shoot && (all || r.chance(25))) {
            walkPress(shoot->setButton());
            walkTypeIntoField(shoot->picker(), walk_values::date(r).toString(Qt::ISODate));
        }
        if (OrvoSegmentedControl *addressee = composer->bearer()->addressee();
            addressee && addressee->count() > 0 && (all || r.chance(25))
            && walkPress(addressee->segment(r.below(addressee->count()))))
            typed.append({QStringLiteral("addressee_mode"), m_state.composer().draft.addresseeMode});
        for (const LetterText &f : kLetterTexts) {
            if (!all && !r.chance(35))
                continue;
            const QString value = f.required ? walk_values::name(r) : walk_values::text(r);
            if (!f.key) {
                QPlainTextEdit *body = composer->body();
                if (!body || !body->isEnabled())
                    continue;
                walkTypeInto(body, value);
                typed.append({QString::fromLatin1(f.column), body->toPlainText()});
                continue;
            }
            LORLabeledField *field = composer->field(QString::fromLatin1(f.key));
            QLineEdit *line = field ? field->field() : nullptr;
            if (!line || !line->isEnabled())
                continue;
            walkTypeInto(line, value);
            typed.append({QString::fromLatin1(f.column), line->text()});
        }
        QCoreApplication::processEvents();
        return typed;
    }

    // The project's title typed anew (the field the lost issue's check
    // knows its letter by); answers what the field holds after.
    std::optional<QString> retitle(const QString &title)
    {
        LetterComposer *composer = shown();
        LORLabeledField *field = composer ? composer->field(QStringLiteral("projectTitle")) : nullptr;
        QLineEdit *line = field ? field->field() : nullptr;
        if (!line || !line->isEnabled())
            return std::nullopt;
        walkTypeInto(line, title);
        QCoreApplication::processEvents();
        return line->text();
    }

    // A first draft: the open new letter's title typed key by key (while
    // the session ends or the operator signs out); what the field took is
    // what must stay.
    QCoro::Task<void> typeDraft(QString title)
    {
        LetterComposer *composer = shown();
        LORLabeledField *field = composer ? composer->field(QStringLiteral("projectTitle")) : nullptr;
        QPointer<QLineEdit> line = field ? field->field() : nullptr;
        if (!line || !line->isEnabled())
            co_return;
        line->setFocus();
        line->selectAll();
        QCoro::Task<void> typing = walkTypeSlowly(line.data(), title);
        co_await std::move(typing);
        if (line)
            m_draft = line->text();
    }
    void forgetDraft() { m_draft.reset(); }

    // Once the shell's cover is gone: the new letter's composer still holds
    // the first draft typed as the session ended.
    void checkDraft(WalkChecks &checks, bool covered)
    {
        if (!m_draft || covered)
            return;
        const QString typed = *std::exchange(m_draft, std::nullopt);
        if (!m_state.sheetMode || !std::holds_alternative<LORSheetMode::Issue>(m_state.sheetMode->mode)) {
            checks.fail(WalkRule::inputKept, QStringLiteral("the new letter's first draft \"%1\" is gone").arg(typed));
            return;
        }
        checks.expect(WalkRule::inputKept, m_state.composer().draft.projectTitle == typed,
                      QStringLiteral("the new letter's first draft \"%1\" reads \"%2\"")
                          .arg(typed, m_state.composer().draft.projectTitle));
    }

    // Whether what was typed stays, in the draft and in the composer's
    // fields while it shows.
    bool stillHolds(const WalkFields &typed)
    {
        const LORDraft &d = m_state.composer().draft;
        LetterComposer *composer = shown();
        for (const auto &[column, value] : typed) {
            for (const LetterText &f : kLetterTexts) {
                if (QLatin1String(f.column) != column)
                    continue;
                if (d.*(f.field) != value)
                    return false;
                if (!composer)
                    continue;
                LORLabeledField *field = f.key ? composer->field(QString::fromLatin1(f.key)) : nullptr;
                const QString onScreen = f.key ? (field ? field->field()->text() : value) : composer->body()->toPlainText();
                if (onScreen != value)
                    return false;
            }
        }
        return true;
    }

    // Escape, or the window's close, while the save is out: the sheet stays
    // and says why (checked in `check`).
    void leaveMidSend(WalkRandom &r, int step, QWidget &window)
    {
        if (!isUp() || !sheet()->refusesClose())
            return;
        const QPointer<SheetHost> host = sheet();
        if (r.chance(50))
            walkEscape(*host);
        else
            walkCloseWindow(window);
        const bool stayed = host && (host->isShown() || !m_state.composer().issuing);
        const bool said = host && (host->closeRefusedNotice() != nullptr || !m_state.composer().issuing);
        m_left.push_back({step, stayed, said});
        if (OrvoWindowConfirmation *notice = host ? host->closeRefusedNotice() : nullptr) {
            if (notice->sheet() && notice->sheet()->card())
                walkPress(notice->sheet()->card()->confirmButton());
        }
    }

    // An open composer the operator leaves for another letter: Escape, and
    // "Discard" when it asks. Answers whether it went.
    bool leave()
    {
        SheetHost *host = sheet();
        if (!host || !host->isShown() || m_state.composer().issuing)
            return !host || !host->isShown();
        walkEscape(*host);
        if (host->discardQuestion())
            answerDiscardQuestion(*host, true);
        QCoreApplication::processEvents();
        if (!host->isShown())
            m_draft.reset();
        return !host->isShown();
    }

    void check(WalkChecks &checks)
    {
        for (const Left &left : m_left) {
            const QString what = QStringLiteral("the composer left mid-send at step %1").arg(left.step);
            checks.expect(WalkRule::inputKept, left.stayed, what + QStringLiteral(" closed while its save was out"));
            checks.expect(WalkRule::saysWhy, left.said, what + QStringLiteral(" stayed without saying why"));
        }
        m_left.clear();
    }

private:
    struct Left
    {
        int step = 0;
        bool stayed = false;
        bool said = false;
    };

    PublishingState &m_state;
    LetterWalkShell &m_shell;
    LetterWalkPage &m_page;
    std::vector<Left> m_left;
    // The first draft's title as its field took it, until judged.
    std::optional<QString> m_draft;
};

} // namespace orvo::test::letter_walk
