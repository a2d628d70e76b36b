#include "publishing/shoots/views/SharedShootPanel.h"

#include "design/confirm/OrvoConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "design/icons/OrvoSymbols.h"
#include "publishing/records/EditorialStoryLabels.h"
#include "publishing/records/SharedShootLabels.h"
#include "publishing/shoots/SharedShootPayloads.h"
#include "publishing/shoots/SharedShootState.h"
#include "publishing/shoots/views/SharedShootCards.h"
#include "publishing/shoots/views/SharedShootEditor.h"
#include "publishing/shoots/views/SharedShootPending.h"
#include "design/sheet/SheetHost.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QDialog>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <utility>

#include <QCoro/QCoroTask>

namespace orvo {

namespace {

constexpr char kOpeningText[] = "Opening shoot details\u2026";
constexpr char kNoShootsText[] =
    "Plan new photography here when you need it. A date and Call Sheet can be added later.";
constexpr char kUnavailableText[] = "Shoot details unavailable.";

DynamicColor shootInk()
{
    return palette::entry(palette::Name::textPrimary);
}

DynamicColor shootMuted()
{
    return palette::entry(palette::Name::textSecondary);
}

// Server text as plain text: "&" shows as typed, nothing is read as markup.
QLabel *shootLine(const QString &text, const QFont &font, DynamicColor color, QWidget *parent)
{
    QLabel *label = themedLabel(text, font, color, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// A menu title from a name: "&" doubled so it is not read as a mnemonic.
QString shootMenuText(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

SharedShootPanel::SharedShootPanel(SharedShootState &state, EditorialStory story, QWidget *parent)
    : QWidget(parent), m_state(state), m_story(std::move(story))
{
    setObjectName(QStringLiteral("sharedShootPanel"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_confirmation = new OrvoConfirmation(this);
    m_confirmation->setDestructive(true);
    m_body = new QWidget(m_confirmation);
    m_column = new QVBoxLayout(m_body);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(16);
    m_confirmation->setContent(m_body);
    outer->addWidget(m_confirmation);
    connect(m_confirmation, &OrvoConfirmation::confirmed, this, [this] {
        if (m_discarding) {
            m_discarding = false;
            QCoro::connect(m_state.discardUnreadable(), this, [] {});
            return;
        }
        const std::optional<SharedShoot> shoot = std::exchange(m_unlinking, std::nullopt);
        if (shoot)
            QCoro::connect(m_state.mutate(QStringLiteral("unlink"), SharedShootState::actionPayload(*shoot, std::nullopt)),
                           this, [](bool) {});
    });
    connect(m_confirmation, &OrvoConfirmation::cancelled, this, [this] {
        m_unlinking.reset();
        m_discarding = false;
    });
    connect(&m_state, &WorkspaceStore::changed, this, &SharedShootPanel::rebuild);
    rebuild();
}

void SharedShootPanel::setStory(const EditorialStory &story)
{
    if (story == m_story)
        return;
    m_story = story;
    rebuild();
}

bool SharedShootPanel::storyNeedsShoot(const EditorialStory &story)
{
    if (story.archived || story.stage == QLatin1String("paused"))
        return false;
    if (!story.commission || story.commission->state != QLatin1String("commissioned"))
        return false;
    return story.contentScope && story.contentScope->images
           && (story.contentScope->imageRoute == QLatin1String("shoot")
               || story.contentScope->imageRoute == QLatin1String("mixed"));
}

QString SharedShootPanel::organiserLine(const SharedShoot &shoot, const std::optional<QString> &tenantName)
{
    if (shoot.organiser == QLatin1String("external"))
        return QStringLiteral("Organised externally");
    return QStringLiteral("Organised by ") + tenantName.value_or(QStringLiteral("your organisation"));
}

void SharedShootPanel::openEditor(const QString &action, const std::optional<SharedShoot> &shoot,
                                  const std::optional<SharedShootDay> &day)
{
    // Taken before the form opens: the Story sheet builds its body again on
    // that, and this panel's old body leaves its window.
    QWidget *owner = sheetOwner();
    delete editorSheet();
    m_state.setFormOpen(true);
    const SharedShootIntent intent{action, shoot, day, m_story.revision};
    // The sheet hangs off the window's content, not the panel: the Story
    // sheet builds its panel again as the Story changes (and may move its
    // content to another window), and what was typed stays.
    // Each opening is a fresh editor.
    QPointer<SharedShootState> state(&m_state);
    auto held = std::make_shared<QPointer<SheetHost>>();
    const auto close = [state, held] {
        if (*held)
            (*held)->setRequested(false);
        if (state)
            state->setFormOpen(false);
    };
    auto *sheet = new SheetHost(
        owner, m_state.appState(),
        [state, intent, title = m_story.title, brief = m_story.conceptText, owners = m_owners,
         close](QDialog &dialog) -> QWidget * {
            if (!state)
                return nullptr;
            return new SharedShootEditor(*state, title, brief, owners, intent, close, &dialog);
        },
        [state] {
            if (state)
                state->setFormOpen(false);
        });
    sheet->setObjectName(QStringLiteral("shootEditorSheet"));
    *held = sheet;
    sheet->setRequested(true);
}

QWidget *SharedShootPanel::sheetOwner() const
{
    QWidget *owner = const_cast<SharedShootPanel *>(this);
    while (owner->parentWidget() && !owner->parentWidget()->isWindow())
        owner = owner->parentWidget();
    return owner;
}

SheetHost *SharedShootPanel::editorSheet() const
{
    return sheetOwner()->findChild<SheetHost *>(QStringLiteral("shootEditorSheet"), Qt::FindDirectChildrenOnly);
}

SharedShootEditor *SharedShootPanel::editor() const
{
    SheetHost *sheet = editorSheet();
    return sheet ? qobject_cast<SharedShootEditor *>(sheet->content()) : nullptr;
}

void SharedShootPanel::fillShootMenu(QMenu *menu, const SharedShoot &shoot)
{
    menu->addAction(QStringLiteral("Shoot details"), this,
                    [this, shoot] { openEditor(QStringLiteral("edit"), shoot, std::nullopt); });
    if (shoot.days.size() == 1) {
        fillDayMenu(menu, shoot, shoot.days.first());
    } else {
        int number = 0;
        for (const SharedShootDay &day : shoot.days) {
            ++number;
            QString title = day.label.isEmpty() ? QStringLiteral("Day %1").arg(number) : day.label;
            title += QStringLiteral(" \u00b7 ");
            if (day.state == QLatin1String("completed"))
                title += QStringLiteral("Shoot completed");
            else if (day.state == QLatin1String("cancelled"))
                title += QStringLiteral("Cancelled");
            else
                title += shootDayScheduleLabel(day);
            fillDayMenu(menu->addMenu(shootMenuText(title)), shoot, day);
        }
    }
    menu->addAction(QStringLiteral("Add another day"), this,
                    [this, shoot] { openEditor(QStringLiteral("day_add"), shoot, std::nullopt); });
    menu->addAction(QStringLiteral("Unlink from this Story"), this, [this, shoot] { requestUnlink(shoot); });
}

void SharedShootPanel::fillDayMenu(QMenu *menu, const SharedShoot &shoot, const SharedShootDay &day)
{
    const auto item = [this, menu, &shoot, &day](const char *title, const char *action) {
        menu->addAction(QString::fromUtf8(title), this, [this, shoot, day, key = QString::fromLatin1(action)] {
            openEditor(key, shoot, day);
        });
    };
    if (day.state == QLatin1String("planned")) {
        if (!day.sheetDesignated)
            item("Set or change date", "day_plan");
        item(day.sheetDesignated ? "Choose another Call Sheet" : "Link a Call Sheet", "day_designate");
        if (day.sheetDesignated)
            item("Start a new plan", "day_return_to_plan");
        item("Record shoot completed", "day_complete");
        item("Cancel this day", "day_cancel");
    } else if (day.state == QLatin1String("completed")) {
        item("Correct completion", "day_correct_completion");
        item("Reverse completion", "day_reopen");
    } else {
        item("Reopen this day", "day_reopen");
    }
}

void SharedShootPanel::requestUnlink(const SharedShoot &shoot)
{
    m_unlinking = shoot;
    m_discarding = false;
    m_confirmation->setTitle(QStringLiteral("Unlink this shoot?"));
    m_confirmation->setMessage(
        QStringLiteral("The shoot and its history remain available. This only removes it from this Story."));
    m_confirmation->setConfirmLabel(QStringLiteral("Unlink shoot"));
    m_confirmation->setCancelLabel(QStringLiteral("Keep editing"));
    m_confirmation->setPresented(true);
}

void SharedShootPanel::requestDiscardUnreadable()
{
    m_unlinking.reset();
    m_discarding = true;
    m_confirmation->setTitle(QStringLiteral("Discard the saved shoot change?"));
    m_confirmation->setMessage(QStringLiteral("It cannot be read, so it cannot be checked or sent. Discarding it "
                                              "removes it for good and lets this Story take new shoot changes."));
    m_confirmation->setConfirmLabel(QStringLiteral("Discard"));
    m_confirmation->setCancelLabel(QStringLiteral("Keep it"));
    m_confirmation->setPresented(true);
}

void SharedShootPanel::rebuild()
{
    if (m_removeIcon.isNull())
        m_removeIcon = tintedSymbolIcon(QStringLiteral("minus.circle"), shootMuted());
    // Each part is built again only when what it shows changed: a read that
    // changes nothing leaves the focus, the scroll and an open menu alone.
    const std::optional<SharedShootWorkspace> &workspace = m_state.workspace();
    const bool canPlan = editable() && storyNeedsShoot(m_story);
    const QString headerKey = !canPlan ? QStringLiteral("-")
                                       : QStringLiteral("%1%2").arg(workspace && workspace->shoots.isEmpty() ? 1 : 0)
                                             .arg(workspace && !workspace->available.isEmpty() ? 1 : 0);
    const EditorialLoad phase = m_state.phase();
    QString contentKey;
    if (phase == EditorialLoad::idle || phase == EditorialLoad::loading)
        contentKey = QStringLiteral("opening");
    else if (phase == EditorialLoad::failed || phase == EditorialLoad::denied)
        contentKey = QStringLiteral("failed:") + m_state.notice().value_or(QString());
    else if (!workspace)
        contentKey = QStringLiteral("none");
    else
        contentKey = workspace->shoots.isEmpty() ? QStringLiteral("empty") : QStringLiteral("cards");
    if (contentKey == QLatin1String("cards") && m_shown[1] == contentKey)
        if (SharedShootCards *shown = cards())
            shown->setWorkspace(*workspace, editable(), m_state.writeRefusal());
    const auto place = [this](int slot, const QString &key, auto make) {
        if (m_shown[slot] == key)
            return;
        m_shown[slot] = key;
        QWidget *made = make();
        if (!made)
            made = new QWidget(m_body);
        if (QLayoutItem *old = m_column->itemAt(slot)) {
            QWidget *gone = old->widget();
            m_column->removeWidget(gone);
            gone->hide();
            gone->deleteLater();
        }
        m_column->insertWidget(slot, made);
    };
    place(0, headerKey, [this] { return header(); });
    place(1, contentKey, [this] { return content(); });
    // The strip follows the store itself.
    place(2, QStringLiteral("strip"), [this] { return pendingStrip(); });
    if (auto *strip = qobject_cast<SharedShootPending *>(m_column->itemAt(2)->widget()))
        strip->setNoticeShownElsewhere(phase == EditorialLoad::failed || phase == EditorialLoad::denied);
}

QWidget *SharedShootPanel::header()
{
    auto *bar = new QWidget(m_body);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(themedLabel(QStringLiteral("Shoot"), interFont(18, FontWeight::Bold), shootInk(), bar));
    row->addStretch(1);
    const std::optional<SharedShootWorkspace> &workspace = m_state.workspace();
    if (editable() && storyNeedsShoot(m_story)) {
        auto *plan = new QToolButton(bar);
        plan->setObjectName(QStringLiteral("shootPlanMenu"));
        plan->setText(workspace && workspace->shoots.isEmpty() ? QStringLiteral("[ PLAN A SHOOT ]")
                                                               : QStringLiteral("[ + SHOOT ]"));
        plan->setFont(monoFont(11, FontWeight::Bold));
        plan->setAutoRaise(true);
        auto *menu = new QMenu(plan);
        menu->addAction(QStringLiteral("Plan a shoot"), this,
                        [this] { openEditor(QStringLiteral("create"), std::nullopt, std::nullopt); });
        if (workspace && !workspace->available.isEmpty())
            menu->addAction(QStringLiteral("Link an existing shoot"), this,
                            [this] { openEditor(QStringLiteral("link"), std::nullopt, std::nullopt); });
        connect(plan, &QToolButton::clicked, plan,
                [plan, menu] { menu->popup(plan->mapToGlobal(QPoint(0, plan->height()))); });
        row->addWidget(plan);
    }
    return bar;
}

QWidget *SharedShootPanel::content()
{
    const EditorialLoad phase = m_state.phase();
    if (phase == EditorialLoad::idle || phase == EditorialLoad::loading)
        return shootLine(QString::fromUtf8(kOpeningText), interFont(13), shootMuted(), m_body);
    if (phase == EditorialLoad::failed || phase == EditorialLoad::denied) {
        auto *failed = new QWidget(m_body);
        auto *row = new QHBoxLayout(failed);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(shootLine(m_state.notice().value_or(QString::fromUtf8(kUnavailableText)), interFont(13),
                                 shootMuted(), failed),
                       1);
        auto *again = new OrvoCompactButton(QStringLiteral("[ TRY AGAIN ]"), OrvoCompactButton::Kind::secondary, failed);
        connect(again, &OrvoCompactButton::clicked, this, [this] { QCoro::connect(m_state.refresh(), this, [] {}); });
        row->addWidget(again);
        return failed;
    }
    const std::optional<SharedShootWorkspace> &workspace = m_state.workspace();
    if (!workspace)
        return nullptr;
    if (workspace->shoots.isEmpty())
        return shootLine(QString::fromUtf8(kNoShootsText), interFont(13), shootMuted(), m_body);
    auto *cards = new SharedShootCards(*workspace, editable(), m_state.writeRefusal(), m_removeIcon, m_body);
    // The menu is made when it is asked for: a card of many days would
    // otherwise build a menu per day on every rebuild.
    connect(cards, &SharedShootCards::editRequested, this, [this, cards](int index, const QPoint &anchor) {
        const SharedShoot &shoot = cards->workspace().shoots.at(index);
        auto *menu = new QMenu(cards);
        menu->setObjectName(QStringLiteral("shootMenu"));
        menu->setAttribute(Qt::WA_DeleteOnClose);
        fillShootMenu(menu, shoot);
        menu->setTitle(shootMenuText(shoot.title));
        menu->popup(anchor);
    });
    connect(cards, &SharedShootCards::addPersonRequested, this, [this, cards](int shoot, int day) {
        const SharedShoot &chosen = cards->workspace().shoots.at(shoot);
        openEditor(QStringLiteral("participant_add"), chosen, chosen.days.at(day));
    });
    connect(cards, &SharedShootCards::reconcileRequested, this, [this, cards](int shoot, int day) {
        const SharedShoot &chosen = cards->workspace().shoots.at(shoot);
        openEditor(QStringLiteral("reconcile_team"), chosen, chosen.days.at(day));
    });
    connect(cards, &SharedShootCards::removePersonRequested, this, [this, cards](int shoot, int day, int person) {
        const SharedShoot &chosen = cards->workspace().shoots.at(shoot);
        const SharedShootDay &from = chosen.days.at(day);
        QCoro::connect(m_state.mutate(QStringLiteral("participant_remove"),
                                      shootRemovePayload(chosen, from, from.people.at(person))),
                       this, [](bool) {});
    });
    return cards;
}

bool SharedShootPanel::editable() const
{
    // The console's own refusal (read-only, paused) keeps them off too; the
    // cards say why on each button.
    return m_state.canEdit() && !m_state.writeRefusal();
}

SharedShootCards *SharedShootPanel::cards() const
{
    return m_column->count() > 1 ? qobject_cast<SharedShootCards *>(m_column->itemAt(1)->widget()) : nullptr;
}

QWidget *SharedShootPanel::pendingStrip()
{
    return new SharedShootPending(m_state, [this] { requestDiscardUnreadable(); }, m_body);
}

} // namespace orvo
