/*
 * Edits a new lead held by a model: input handlers write to the model, and sync() writes the
 * model's values back into the controls, either on the model's changed signal or straight from a
 * handler that assigned a member. Height takes its own path: layout requests on the content lead
 * to measure(), which reports the form's height to the model and takes the height it answers. The
 * close button, cancel and Escape all go to the model, and the discard question follows the
 * model's flag.
 */
#include "relationships/views/leads/NewOpportunityView.h"

#include "design/kit/FieldText.h"

#include "design/confirm/DiscardPrompt.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/EditorialPlainField.h"
#include "design/controls/OrvoFilterMenu.h"
#include "design/controls/OrvoSegmentedControl.h"
#include "design/kit/KitColors.h"
#include "design/kit/WriteControl.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetParts.h"
#include "design/theme/Fonts.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/leads/LeadStages.h"
#include "relationships/leads/TovelNewOpportunity.h"
#include "relationships/views/leads/LeadInspectorView.h"
#include "relationships/views/TovelRelationshipFeedback.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace orvo {

namespace kc = kit_colors;

// A suggestion's row: a line of the list's font with room about it.
constexpr int kSubjectSuggestionRow = 30;

namespace {

QLabel *newOpportunityCaption(const QString &text, QWidget *parent)
{
    return themedLabel(text.toUpper(), monoFont(10), kc::textMuted(), parent);
}

QLineEdit *newOpportunityField(const QString &name, const QString &placeholder, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setPlaceholderText(placeholder);
    applyEditorialPlainFieldStyle(field);
    return field;
}

OrvoFilterMenu *newOpportunityMenu(const QString &name, const QString &title, QWidget *parent)
{
    auto *menu = new OrvoFilterMenu(parent);
    menu->setObjectName(name);
    menu->setAccessibilityTitle(title);
    return menu;
}

} // namespace

// Makes the controls once and wires them; what they show is left to sync(). The model must not be
// null here, since its desk, kind and state are read without a test.
NewOpportunityView::NewOpportunityView(TovelNewOpportunity *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("newOpportunity"));
    setThemedBackground(this, kc::ground());
    setMinimumWidth(560);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content takes the viewport's width and scrolls only vertically, so measure() can work
    // out one height for that width.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    m_content = new QWidget(scroll);
    m_content->setObjectName(QStringLiteral("newOpportunityContent"));
    setThemedBackground(m_content, kc::ground());
    scroll->setWidget(m_content);
    // eventFilter() learns here of the content's layout requests and resizes, which drive
    // measure() and placeSuggestions().
    m_content->installEventFilter(this);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(18);

    auto *header = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->setSpacing(5);
    // Many widgets here are made with the view as parent; joining the column moves them under
    // m_content, the widget that owns the layout.
    titles->addWidget(newOpportunityCaption(QStringLiteral("Editorial Desk · New lead"), this));
    titles->addWidget(themedLabel(QStringLiteral("CREATE OPPORTUNITY"), interFont(21, FontWeight::Bold), kc::textPrimary(), this));
    header->addLayout(titles);
    header->addStretch(1);
    m_kind = new OrvoSegmentedControl(this);
    m_kind->setObjectName(QStringLiteral("opportunityKind"));
    m_kind->setItems({{QStringLiteral("brand"), QStringLiteral("Brand"), {}}, {QStringLiteral("talent"), QStringLiteral("Talent"), {}}});
    connect(m_kind, &OrvoSegmentedControl::selectionChanged, this, [this](const QVariant &kind) {
        m_model->setKind(kind.toString());
    });
    header->addWidget(m_kind);
    QToolButton *close = sheetCloseButton(this);
    close->setObjectName(QStringLiteral("newOpportunityClose"));
    close->setFixedSize(24, 24);
    close->setAccessibleName(QStringLiteral("Close new opportunity"));
    close->setToolTip(QStringLiteral("Close new opportunity"));
    // As Escape and [ CANCEL ]: what was typed asks before it goes.
    connect(close, &QAbstractButton::clicked, this, [this] { m_model->requestCancel(); });
    header->addWidget(close);
    column->addLayout(header);
    column->addWidget(themedDivider(this));

    m_subjectCaption = newOpportunityCaption(QStringLiteral("Brand"), this);
    column->addWidget(m_subjectCaption);
    m_subject = newOpportunityField(QStringLiteral("opportunitySubject"), QStringLiteral("Search Directory or enter a name…"), this);
    // textEdited comes from the user's typing and not from setText(), so text written by a program
    // does not return here as an edit or start a search.
    connect(m_subject, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_model->setName(text);
        m_model->searchPeople();
    });
    column->addWidget(m_subject);
    // Floating over the rows that follow, as a list under the field does: the
    // form never moves under the pointer while a name is typed.
    m_suggestions = new QListWidget(m_content);
    // The list is a child of the content but in no layout, so nothing but placeSuggestions() gives
    // it its place and size.
    m_suggestions->setObjectName(QStringLiteral("opportunitySuggestions"));
    m_suggestions->setMaximumHeight(150);
    m_suggestions->setFont(interFont(13));
    // Opaque, raised over what it covers.
    setThemedBackground(m_suggestions->viewport(), kc::surfaceRaised());
    setThemedBackground(m_suggestions, kc::surfaceRaised());
    m_suggestions->hide();
    connect(m_suggestions, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        // The id was put on the item by sync(). It is copied out before the call, as a sync() that
        // runs meanwhile clears the list and deletes the item.
        m_model->chooseSuggestion(item->data(Qt::UserRole).toString());
    });
    m_subject->installEventFilter(this);
    m_block = themedLabel(QString(), interFont(12), kc::amber(), this, QStringLiteral("opportunityBlock"));
    column->addWidget(m_block);

    // The lead's title, named as Edit opportunity and the inspector name it (its
    // working angle is the summary there).
    column->addWidget(newOpportunityCaption(QStringLiteral("Title"), this));
    m_title = newOpportunityField(QStringLiteral("opportunityTitle"),
                                  QStringLiteral("e.g. Spring Portfolio, Back-Cover Gatefold, Cover Feature…"), this);
    connect(m_title, &QLineEdit::textEdited, this, [this](const QString &text) {
        // A plain assignment emits nothing, so this handler calls sync() itself to bring the
        // create button and the other controls up to date. The handlers below that assign a member
        // do the same.
        m_model->title = text;
        sync();
    });
    column->addWidget(m_title);
    column->addWidget(newOpportunityCaption(QStringLiteral("First next step · Optional"), this));
    m_step = newOpportunityField(QStringLiteral("opportunityStep"), QStringLiteral("e.g. Share dates on Friday’s call…"), this);
    connect(m_step, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_model->nextStep = text;
        sync();
    });
    column->addWidget(m_step);

    auto *details = new QHBoxLayout;
    details->setSpacing(7);
    m_issue = newOpportunityMenu(QStringLiteral("opportunityIssue"), QStringLiteral("Issue"), this);
    connect(m_issue, &OrvoFilterMenu::choiceTriggered, this, [this](const QVariant &id) {
        // The "No Issue" choice carries a null variant, which becomes an empty optional here and
        // not a null QUuid.
        m_model->issue = id.isNull() ? std::nullopt : std::optional<QUuid>(id.toUuid());
        sync();
    });
    m_tier = newOpportunityMenu(QStringLiteral("opportunityTier"), QStringLiteral("Tier"), this);
    // Tiers, and the slots below, are filled once. Issues and stages depend on the workspace, its
    // version or the kind, so sync() fills those.
    for (const QString &tier : lead_stages::tiers())
        m_tier->addChoice(tier, tier);
    connect(m_tier, &OrvoFilterMenu::choiceTriggered, this, [this](const QVariant &tier) {
        m_model->tier = tier.toString();
        sync();
    });
    m_slot = newOpportunityMenu(QStringLiteral("opportunitySlot"), QStringLiteral("Target slot"), this);
    for (const QString &slot : lead_stages::targetSlots())
        m_slot->addChoice(slot, slot);
    connect(m_slot, &OrvoFilterMenu::choiceTriggered, this, [this](const QVariant &slot) {
        m_model->slot = slot.toString();
        sync();
    });
    m_stage = newOpportunityMenu(QStringLiteral("opportunityStage"), QStringLiteral("Stage"), this);
    connect(m_stage, &OrvoFilterMenu::choiceTriggered, this, [this](const QVariant &stage) {
        m_model->chosenStage = stage.toString();
        sync();
    });
    m_owner = newOpportunityMenu(QStringLiteral("opportunityOwner"), QStringLiteral("Owner"), this);
    // The owners are read from the desk once, here; sync() afterwards changes only the name shown.
    for (const LeadOwnerChoice &owner : m_model->desk().owners)
        m_owner->addChoice(owner.name, owner.id);
    connect(m_owner, &OrvoFilterMenu::choiceTriggered, this, [this](const QVariant &id) {
        m_model->owner = id.toUuid();
        sync();
    });
    // Names from records (an Issue's, an owner's) are cut with "…", so the
    // row keeps every chip in the sheet.
    m_issue->setMaximumLabelWidth(200);
    m_owner->setMaximumLabelWidth(140);
    for (QWidget *w : {static_cast<QWidget *>(m_issue), static_cast<QWidget *>(m_tier), static_cast<QWidget *>(m_slot),
                       static_cast<QWidget *>(m_stage), static_cast<QWidget *>(m_owner)})
        details->addWidget(w);
    details->addStretch(1);
    column->addLayout(details);
    m_contact = newOpportunityMenu(QStringLiteral("opportunityContact"), QStringLiteral("Primary contact"), this);
    connect(m_contact, &OrvoFilterMenu::choiceTriggered, this, [this](const QVariant &index) {
        // The choice carries a position in the candidates, or -1 for none. The list is fetched
        // again at the click and may have changed since the menu was filled, hence the range test:
        // with two candidates, 0 and 1 pick one, while -1 or 2 passes an empty choice.
        const int at = index.toInt();
        if (m_model->kind == QLatin1String("brand")) {
            const auto candidates = m_model->contactCandidates();
            m_model->chooseContact(at >= 0 && at < candidates.size() ? std::optional(candidates.at(at)) : std::nullopt);
        } else {
            const auto candidates = m_model->representativeCandidates();
            m_model->chooseRepresentative(at >= 0 && at < candidates.size() ? std::optional(candidates.at(at)) : std::nullopt);
        }
    });
    m_contact->setMaximumLabelWidth(420);
    column->addWidget(m_contact, 0, Qt::AlignLeft);

    if (m_model->state())
        column->addWidget(new TovelRelationshipFeedback(*m_model->state(), this));
    m_note = themedLabel(QString(), interFont(12), kc::green(), this, QStringLiteral("opportunityNote"));
    column->addWidget(m_note);
    column->addWidget(themedDivider(this));

    const SheetButtonRow actions =
        sheetButtonRow(this, SheetButtonsPlacement::trailing, QStringLiteral("opportunityCancel"));
    connect(actions.cancel, &QAbstractButton::clicked, this, [this] { m_model->requestCancel(); });
    m_create = new OrvoPrimaryButton(QStringLiteral("[ CREATE OPPORTUNITY ]"), this);
    m_create->setObjectName(QStringLiteral("opportunityCreate"));
    connect(m_create, &QAbstractButton::clicked, this, [this] { m_model->create(); });
    actions.row->addWidget(m_create);
    column->addLayout(actions.row);

    // The console's one discard question, in this form's own words.
    m_discard = discardPrompt(this, {QStringLiteral("Discard this opportunity?"), QStringLiteral("Discard edit")});
    connect(m_discard, &OrvoWindowConfirmation::confirmed, this, [this] {
        if (m_model)
            m_model->confirmDiscard();
    });
    // Cancelling and dismissing both mean going on with the edit. The discardAsked() test makes a
    // signal do nothing when the model has already withdrawn the question.
    for (auto signal : {&OrvoWindowConfirmation::cancelled, &OrvoWindowConfirmation::dismissed}) {
        connect(m_discard, signal, this, [this] {
            if (m_model && m_model->discardAsked())
                m_model->keepEditing();
        });
    }

    connect(m_model, &TovelNewOpportunity::changed, this, &NewOpportunityView::sync);
    // The changed signal covers only later changes, so the first fill is made by hand. measure()
    // follows it because the texts and the hidden rows decide the height.
    sync();
    measure();
}

NewOpportunityView::~NewOpportunityView()
{
    // The question goes with the view and says so: nobody is left to hear it.
    if (m_discard)
        m_discard->disconnect(this);
}

bool NewOpportunityView::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees the request before the content itself does. Queueing the call lets the
    // layout take in the change first, and keeps measure() from resizing the view in the middle of
    // event delivery.
    if (watched == m_content && event->type() == QEvent::LayoutRequest)
        QMetaObject::invokeMethod(this, &NewOpportunityView::measure, Qt::QueuedConnection);
    // The floating list does not move with the layout, so it is placed again whenever the field
    // shifts or the field or content changes size.
    if ((watched == m_subject && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        || (watched == m_content && event->type() == QEvent::Resize))
        placeSuggestions();
    return QWidget::eventFilter(watched, event);
}

void NewOpportunityView::placeSuggestions()
{
    // isVisible() is also false while the window is not shown yet, so a list switched on before
    // then is placed by a later event or sync().
    if (!m_suggestions->isVisible())
        return;
    // Four pixels below the field, in the content's coordinates, because the content is the list's
    // parent.
    const QPoint under = m_subject->mapTo(m_content, QPoint(0, m_subject->height() + 4));
    const int frame = 2 * m_suggestions->frameWidth();
    // With a frame 1 px wide, three suggestions need 3 * 30 + 2 = 92 px. Five would need 152 and
    // are held to the list's maximum of 150, with the rest reached by scrolling.
    const int height = std::min(m_suggestions->maximumHeight(), m_suggestions->count() * kSubjectSuggestionRow + frame);
    m_suggestions->setGeometry(under.x(), under.y(), m_subject->width(), height);
    // Widgets that joined the content after the list are stacked above it and would cover it
    // without this.
    m_suggestions->raise();
}

void NewOpportunityView::measure()
{
    if (!m_model)
        return;
    // Until the content has a width, the view's minimum of 560 is used in its place.
    const int width = m_content->width() > 0 ? m_content->width() : minimumWidth();
    QLayout *layout = m_content->layout();
    // Where a row's height depends on its width, as with wrapped text, the plain size hint may
    // assume another width and give the wrong height.
    const int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
    // The form's height is reported before sheetHeight() is read, so the answer can take it into
    // account. If the answer is smaller than the form, the scroll area makes up the difference.
    m_model->formHeightChanged(height);
    setFixedHeight(qRound(m_model->sheetHeight()));
}

bool NewOpportunityView::holdsInput() const
{
    return m_model && m_model->hasChanges();
}

void NewOpportunityView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_model) {
        // The first Escape closes the subject's suggestions only when they
        // are drawn: an empty list the operator never saw would swallow it.
        if (m_model->suggestionsPresented && !m_suggestions->isVisible())
            m_model->suggestionsPresented = false;
        // What Escape does from here is the model's decision. Returning without the base call
        // leaves the event accepted, so it does not go on to a parent such as a QDialog, which
        // closes itself on Escape.
        m_model->handleExitCommand();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Brings the controls in line with the model. It runs after each keystroke in the title and step
// fields, so it must leave the field being typed in undisturbed and must cope with being called
// when nothing has changed.
void NewOpportunityView::sync()
{
    if (!m_model)
        return;
    TovelNewOpportunity &f = *m_model;
    const bool brand = f.kind == QLatin1String("brand");
    const bool talent = !brand;
    m_kind->setSelection(f.kind);
    m_subjectCaption->setText(f.kind.toUpper());
    m_subject->setAccessibleName(brand ? QStringLiteral("Brand name") : QStringLiteral("Talent name"));
    // Written only on a difference: setting the same text again would move the cursor to the end
    // while the user types in the middle.
    for (const auto &[field, text] : {std::pair{m_subject, f.name}, std::pair{m_title, f.title}, std::pair{m_step, f.nextStep}})
        if (field->text() != text)
            showFieldText(*field, text);
    // The rows are made anew on each call, so no item pointer may be kept from one sync() to the
    // next.
    m_suggestions->clear();
    if (f.suggestionsPresented)
        for (const TovelOpportunitySubject &s : f.suggestions()) {
            // A title "A" with detail "B" and source "C" reads "A · B   C"; without a detail the
            // dot goes too, giving "A   C".
            QString line = s.title();
            if (const QString detail = s.detail(); !detail.isEmpty())
                line += QStringLiteral(" · ") + detail;
            auto *item = new QListWidgetItem(line + QStringLiteral("   ") + s.source(), m_suggestions);
            item->setData(Qt::UserRole, s.id());
            // The width is left to the list. The height must be the same constant that
            // placeSuggestions() multiplies by the row count.
            item->setSizeHint(QSize(0, kSubjectSuggestionRow));
        }
    // Suggestions can be presented in the model with no match to draw. The list then stays hidden,
    // which is the case keyPressEvent() tests for.
    m_suggestions->setVisible(f.suggestionsPresented && m_suggestions->count() > 0);
    placeSuggestions();
    const std::optional<QString> block = f.subjectBlock();
    m_block->setText(block.value_or(QString()));
    m_block->setVisible(block.has_value());

    const std::optional<TovelRelationshipWorkspace> &w = f.workspace();
    // The branch below dereferences w on the strength of this alone, so the model must not report
    // a version without a workspace.
    const bool versioned = f.version().has_value();
    m_issue->setVisible(versioned);
    m_stage->setVisible(versioned);
    // A brand lead shows the tier and a talent lead the slot, never both; without a version
    // neither is shown.
    m_tier->setVisible(versioned && brand);
    m_slot->setVisible(versioned && talent);
    if (versioned) {
        // Refilled only when the choices differ, so an open menu keeps its item.
        OrvoFilterMenu::Choices issues{{QStringLiteral("No Issue"), QVariant()}};
        QString issueName = QStringLiteral("No Issue");
        for (const EditorialIssue &issue : w->issues) {
            // An archived Issue is not offered, yet its name is still matched below, so a lead
            // that already points at one does not read "No Issue".
            if (!issue.archived)
                issues.append({issue.name, issue.id});
            if (f.issue == issue.id)
                issueName = issue.name;
        }
        m_issue->setChoices(std::move(issues));
        m_issue->setValue(issueName);
        const std::optional<TovelContinuingRelationship> existing = f.existingBrandRelationship();
        // A brand with an existing relationship keeps that relationship's tier: it is shown, or
        // "Unclassified" if it has none, and the menu is disabled. Otherwise the form's own tier
        // is shown and can be changed.
        m_tier->setValue(existing ? existing->tier().value_or(QStringLiteral("Unclassified")) : f.tier);
        m_tier->setEnabled(!existing);
        m_slot->setValue(f.slot);
        // Held here: a range over a member of the returned temporary would outlive it.
        const std::optional<QStringList> stages = lead_stages::formChoices(f.version(), talent);
        OrvoFilterMenu::Choices stageChoices;
        // With no stages for this version the fallback is an empty list, and the menu gets no
        // choices.
        for (const QString &key : stages.value_or(QStringList()))
            stageChoices.append({lead_stages::label(key, talent), key});
        m_stage->setChoices(std::move(stageChoices));
        // The value shown is the model's stage(), not chosenStage, the member this menu writes.
        m_stage->setValue(lead_stages::label(f.stage(), talent));
    }
    // The owner menu is not hidden without a version, so its title is set outside the branch
    // above.
    m_owner->setValue(leadOwnerMenuTitle(leadOwnerName(f.desk().owners, f.owner)));

    const auto contacts = f.contactCandidates();
    const auto representatives = f.representativeCandidates();
    OrvoFilterMenu::Choices people;
    // The menu is offered from two candidates up. With one or none, people stays empty and the
    // menu is hidden below.
    if (brand && contacts.size() > 1) {
        people.append({QStringLiteral("No primary contact"), -1});
        QString shown = QStringLiteral("Choose primary contact");
        for (int at = 0; at < contacts.size(); ++at) {
            // The position is the value that the menu's handler looks up again, so the order here
            // must be that of contactCandidates(), unsorted and unfiltered. The same holds for the
            // representatives below.
            people.append({contacts.at(at).identity.name, at});
            if (f.association == contacts.at(at).id)
                shown = contacts.at(at).identity.name;
        }
        m_contact->setValue(shown);
    } else if (talent && representatives.size() > 1) {
        people.append({QStringLiteral("No primary representative"), -1});
        QString shown = QStringLiteral("Choose primary representative");
        for (int at = 0; at < representatives.size(); ++at) {
            people.append({representatives.at(at).identity.name, at});
            if (f.representative == representatives.at(at).id)
                shown = representatives.at(at).identity.name;
        }
        m_contact->setValue(shown);
    }
    // One menu serves both kinds, so its choices are replaced on each call and those of the other
    // kind do not linger after a switch.
    m_contact->setChoices(std::move(people));
    m_contact->setVisible((brand && contacts.size() > 1) || (talent && representatives.size() > 1));
    m_note->setText(f.note().value_or(QString()));
    m_note->setVisible(f.note().has_value());
    // Off while the console or the operator's right refuses it, saying why on itself.
    setWriteControlState(*m_create, f.createEnabled(), f.createRefusal());
    // The model decides whether the question is up and the prompt follows. Comparing first leaves
    // a prompt that is already in the right state alone, however often sync() runs.
    if (m_discard->isPresented() != f.discardAsked())
        m_discard->setPresented(f.discardAsked());
}

} // namespace orvo
