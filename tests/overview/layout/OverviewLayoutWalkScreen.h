// The Overview as the layout walk's operator works it: the session in the
// console's shell on the Overview, its edit mode entered by the edit control,
// widgets added from the add sheet, resized and removed by their own
// controls, a season card's city and a clock card's zone set on their
// sheets, Done and the reset sheet pressed, leaving edit mode by Cancel or
// Escape, and the layout read again by leaving the Overview and coming back.
// Every press goes through the kit: one the operator could not make (off,
// hidden, behind a sheet) is none, and answers false.
#pragma once

#include "support/SeededWalk.h"
#include "support/SeededWalkScreen.h"
#include "overview/OverviewState.h"
#include "overview/season/OverviewWorldClocks.h"
#include "overview/views/OverviewFieldHost.h"
#include "overview/views/OverviewModuleView.h"
#include "overview/views/OverviewWidgetChrome.h"
#include "overview/views/widgets/season/OverviewClockSettingsSheet.h"
#include "platform/async/SleepFor.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>

#include <functional>
#include <memory>

namespace orvo::test {

class OverviewLayoutWalkScreen
{
public:
    OverviewLayoutWalkScreen(WorkspaceSession &session, OverviewState &state)
        : m_screen(std::make_unique<WalkScreen>(session, TovelModule::overview))
        , m_state(state)
    {
        m_view = m_screen->view<OverviewModuleView>();
        settleView();
    }

    OverviewModuleView *view() const { return m_view.data(); }
    WalkScreen &screen() { return *m_screen; }

    // The edit bar's control of that object name, when shown.
    QAbstractButton *barButton(const QString &name) const
    {
        if (!m_view)
            return nullptr;
        for (QAbstractButton *button : m_view->findChildren<QAbstractButton *>(name)) {
            if (button->isVisible())
                return button;
        }
        return nullptr;
    }

    // The edit control pressed, unless edit mode is on already; answers
    // whether the operator is in edit mode.
    bool enterEditMode()
    {
        if (!m_state.editSession().isEditing() && walkPress(barButton(QStringLiteral("editWidgets"))))
            settleView();
        return m_state.editSession().isEditing();
    }

    // The cards the field shows in edit mode.
    QList<OverviewWidgetChrome *> cards() const
    {
        QList<OverviewWidgetChrome *> shown;
        if (m_view && m_view->field()) {
            for (OverviewWidgetChrome *chrome : m_view->field()->findChildren<OverviewWidgetChrome *>()) {
                if (chrome->isVisible())
                    shown.append(chrome);
            }
        }
        return shown;
    }

    // [ + ADD WIDGET ], then a drawn entry of the sheet clicked (or the
    // sheet left by Escape when it offers none); answers whether one was added.
    QCoro::Task<bool> addWidget(WalkRandom &r)
    {
        if (!walkPress(barButton(QStringLiteral("addWidget"))))
            co_return false;
        QCoro::Task<bool> opening = until([this] { return m_screen->sheetContent() != nullptr; });
        if (!co_await std::move(opening))
            co_return false;
        QList<QWidget *> entries;
        for (QWidget *entry : m_screen->sheetContent()->findChildren<QWidget *>()) {
            if (entry->objectName().startsWith(QStringLiteral("add-")) && entry->isVisible())
                entries.append(entry);
        }
        if (entries.isEmpty()) {
            walkEscape(*m_screen->sheet());
            settleView();
            co_return false;
        }
        const bool clicked = walkClick(entries.at(r.below(int(entries.size()))));
        settleView();
        co_return clicked;
    }

    // A drawn card's own control of that name (a size's, the removal) pressed.
    bool pressOnACard(WalkRandom &r, const std::function<bool(const QAbstractButton &)> &which)
    {
        const QList<OverviewWidgetChrome *> shown = cards();
        if (shown.isEmpty())
            return false;
        QList<QAbstractButton *> controls;
        for (QAbstractButton *button : shown.at(r.below(int(shown.size())))->findChildren<QAbstractButton *>()) {
            if (which(*button))
                controls.append(button);
        }
        if (controls.isEmpty())
            return false;
        const bool pressed = walkPress(controls.at(r.below(int(controls.size()))));
        settleView();
        return pressed;
    }

    bool removeWidget(WalkRandom &r)
    {
        return pressOnACard(r, [](const QAbstractButton &b) { return b.objectName() == QStringLiteral("removeWidget"); });
    }

    bool resizeWidget(WalkRandom &r)
    {
        return pressOnACard(r, [](const QAbstractButton &b) {
            return b.objectName().startsWith(QStringLiteral("widgetSize-")) && !b.isChecked();
        });
    }

    // A season card's settings (its own control), the city typed key by key,
    // [ SAVE FILTERS ]; answers whether the save was pressed.
    QCoro::Task<bool> setSeasonCity(WalkRandom &r, QString city)
    {
        QList<QAbstractButton *> targets;
        for (OverviewWidgetChrome *chrome : cards()) {
            if (chrome->objectName() != QStringLiteral("widget-utility.seasonCalendar"))
                continue;
            if (auto *target = chrome->findChild<QAbstractButton *>(QStringLiteral("widgetTarget")))
                targets.append(target);
        }
        if (targets.isEmpty() || !walkPress(targets.at(r.below(int(targets.size())))))
            co_return false;
        settleView();
        QCoro::Task<bool> opening = until([this] {
            return m_screen->sheetContent() && m_screen->sheetContent()->findChild<QLineEdit *>(QStringLiteral("seasonCityText"));
        });
        if (!co_await std::move(opening))
            co_return false;
        QWidget *sheet = m_screen->sheetContent();
        walkTypeIntoField(sheet->findChild<QLineEdit *>(QStringLiteral("seasonCityText")), city);
        const bool saved = walkPress(sheet->findChild<QAbstractButton *>(QStringLiteral("seasonSave")));
        settleView();
        co_return saved;
    }

    // A clock card's settings (its own control), a drawn clock's chip, the
    // wanted zone's city typed into the search (or the suggested zones
    // kept), its row clicked (a drawn one when the list does not hold it),
    // then [ SAVE CLOCKS ] or [ CANCEL ]. Answers what of the sheet the
    // draft did not take as the sheet left (empty when it took it all, or
    // no clock card's sheet opened): the zone saved on the card, a cancel
    // leaving the card as it was.
    QCoro::Task<QString> setClockZone(WalkRandom &r, QString wanted, bool save)
    {
        QList<std::pair<QUuid, QAbstractButton *>> targets;
        for (OverviewWidgetChrome *chrome : cards()) {
            if (chrome->objectName() != QStringLiteral("widget-utility.worldClocks"))
                continue;
            if (auto *target = chrome->findChild<QAbstractButton *>(QStringLiteral("widgetTarget")))
                targets.append({chrome->instance().instanceID, target});
        }
        if (targets.isEmpty())
            co_return QString();
        const auto [card, target] = targets.at(r.below(int(targets.size())));
        const std::optional<QMap<QString, QString>> before = draftConfig(card);
        if (!walkPress(target))
            co_return QString();
        settleView();
        QCoro::Task<bool> opening =
            until([this] { return qobject_cast<OverviewClockSettingsSheet *>(m_screen->sheetContent()) != nullptr; });
        if (!co_await std::move(opening))
            co_return QString();
        auto *sheet = qobject_cast<OverviewClockSettingsSheet *>(m_screen->sheetContent());
        int clock = 0;
        QList<QAbstractButton *> chips;
        for (QAbstractButton *chip : sheet->findChildren<QAbstractButton *>()) {
            if (chip->objectName().startsWith(QStringLiteral("clockChip-")))
                chips.append(chip);
        }
        if (QAbstractButton *chip = chips.isEmpty() ? nullptr : chips.at(r.below(int(chips.size()))); walkPress(chip))
            clock = chip->objectName().section(u'-', 1).toInt();
        if (r.chance(60))
            walkTypeIntoField(sheet->findChild<QLineEdit *>(QStringLiteral("clockSearch")), clockCityName(wanted));
        QString zone;
        const QStringList listed = sheet->listedZones();
        if (auto *list = sheet->findChild<QListWidget *>(QStringLiteral("clockZones")); list && !listed.isEmpty()) {
            const int row = listed.contains(wanted) ? int(listed.indexOf(wanted)) : r.below(int(listed.size()));
            if (walkClickRow(*list, row))
                zone = listed.at(row);
        }
        const bool pressed =
            walkPress(sheet->findChild<QAbstractButton *>(save ? QStringLiteral("clocksSave") : QStringLiteral("clocksCancel")));
        settleView();
        if (!pressed || m_screen->sheet())
            co_return QString();
        const std::optional<QMap<QString, QString>> after = draftConfig(card);
        const QString key = overview_config::clockZoneKey(clock);
        if (save && !zone.isEmpty() && (!after || after->value(key) != zone))
            co_return QStringLiteral("clock %1 saved on %2 on its sheet, and the draft holds \"%3\"")
                .arg(clock + 1)
                .arg(zone, after ? after->value(key) : QStringLiteral("no such card"));
        if (!save && after != before)
            co_return QStringLiteral("the clocks' sheet cancelled, and the card's settings changed");
        co_return QString();
    }

    // [ DONE ] pressed once or twice in a row; answers whether the first press was made.
    bool pressDone(bool twice)
    {
        QAbstractButton *done = barButton(QStringLiteral("done"));
        return twice ? walkPressTwice(done) > 0 : walkPress(done);
    }

    // [ RESET ] in the bar, then the sheet's RESET; answers whether the
    // sheet's was pressed (the sheet stays, as the operator left it, when not).
    QCoro::Task<bool> pressReset()
    {
        if (!walkPress(barButton(QStringLiteral("reset"))))
            co_return false;
        QCoro::Task<bool> opening = until([this] { return m_screen->sheetContent() != nullptr; });
        if (!co_await std::move(opening))
            co_return false;
        auto *confirm = m_screen->sheetContent()->findChild<QAbstractButton *>(QStringLiteral("confirmReset"));
        co_return walkPress(confirm);
    }

    // Out of the top of edit mode as the operator goes: Escape closes a sheet
    // that is up, else Escape on the Overview or [ CANCEL ] leaves edit mode.
    bool leaveEditMode(bool byEscape = false)
    {
        if (SheetHost *sheet = m_screen->sheet()) {
            walkEscape(*sheet);
            settleView();
            return true;
        }
        const bool pressed =
            byEscape ? walkKey(m_view.data(), Qt::Key_Escape) : walkPress(barButton(QStringLiteral("cancel")));
        settleView();
        return pressed;
    }

    // The layout read again: to Settings and back, as the sidebar goes.
    bool readAgain()
    {
        const bool moved = m_screen->leaveAndComeBack();
        settleView();
        return moved;
    }

    // Waits while `busy` holds (a save, a reset, a load), then lets the view
    // catch up with what it ended on.
    static QCoro::Task<void> whileBusy(std::function<bool()> busy)
    {
        while (busy()) {
            QCoro::Task<void> pause = sleepFor(std::chrono::milliseconds(5), CancelToken());
            co_await std::move(pause);
        }
        settleView();
    }

    // The view's queued rebuild run, and what it let go deleted.
    static void settleView()
    {
        for (int i = 0; i < 2; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

private:
    std::optional<QMap<QString, QString>> draftConfig(const QUuid &card) const
    {
        for (const OverviewWidgetInstance &widget : m_state.editSession().draft()) {
            if (widget.instanceID == card)
                return widget.config;
        }
        return std::nullopt;
    }

    // Waits until `shown` holds, or the console is done without it.
    static QCoro::Task<bool> until(std::function<bool()> shown)
    {
        for (int turn = 0; turn < 40 && !shown(); ++turn) {
            QCoro::Task<void> pause = sleepFor(std::chrono::milliseconds(5), CancelToken());
            co_await std::move(pause);
        }
        co_return shown();
    }

    std::unique_ptr<WalkScreen> m_screen;
    OverviewState &m_state;
    QPointer<OverviewModuleView> m_view;
};

} // namespace orvo::test
