#pragma once

#include "design/controls/OrvoFilterMenu.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>

namespace orvo::test {

// What an action, button or check box shows for its text: "&&" is one "&", a
// lone "&" is hidden and marks the next character as a shortcut.
struct ShownActionText
{
    QString shown;
    bool marksShortcut = false;
};

inline ShownActionText readActionText(const QString &text)
{
    ShownActionText read;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != u'&') {
            read.shown += text.at(i);
        } else if (i + 1 < text.size() && text.at(i + 1) == u'&') {
            read.shown += u'&';
            ++i;
        } else {
            read.marksShortcut = read.marksShortcut || i + 1 < text.size();
        }
    }
    return read;
}

struct ShownActionItem
{
    QString where; // the class and object name, for the failure message
    QString text;  // as set
    ShownActionText read;
};

// Every action (menus and their submenus included), button, check box and
// picker item under `root` with a text, as each shows it. A filter chip draws its value
// as it is and its choices are actions.
inline QList<ShownActionItem> shownActionTexts(const QWidget &root)
{
    QList<ShownActionItem> items;
    const auto where = [](const QObject *object) {
        return QString::fromLatin1(object->metaObject()->className()) + u' ' + object->objectName();
    };
    for (const QAbstractButton *button : root.findChildren<QAbstractButton *>()) {
        if (const auto *chip = qobject_cast<const OrvoFilterMenu *>(button); chip && !chip->value().isEmpty())
            items.append({where(chip), chip->value(), {chip->value(), false}});
        if (!button->text().isEmpty())
            items.append({where(button), button->text(), readActionText(button->text())});
    }
    // A menu built when it opens (its items made on aboutToShow) is built
    // here as it would be, so its items are read too.
    QList<QMenu *> menus = root.findChildren<QMenu *>();
    for (const QAbstractButton *button : root.findChildren<QAbstractButton *>()) {
        QMenu *menu = nullptr;
        if (const auto *tool = qobject_cast<const QToolButton *>(button))
            menu = tool->menu();
        else if (const auto *push = qobject_cast<const QPushButton *>(button))
            menu = push->menu();
        if (menu && !menus.contains(menu))
            menus.append(menu);
    }
    QList<const QAction *> actions;
    for (QMenu *menu : std::as_const(menus)) {
        emit menu->aboutToShow();
        for (const QAction *action : menu->actions())
            actions.append(action);
    }
    for (const QAction *action : root.findChildren<QAction *>()) {
        if (!actions.contains(action))
            actions.append(action);
    }
    for (const QAction *action : std::as_const(actions)) {
        if (!action->isSeparator() && !action->text().isEmpty())
            items.append({where(action), action->text(), readActionText(action->text())});
    }
    // A tab's text marks a shortcut as a button's does.
    for (const QTabBar *tabs : root.findChildren<QTabBar *>()) {
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->tabText(i).isEmpty())
                items.append({where(tabs), tabs->tabText(i), readActionText(tabs->tabText(i))});
        }
    }
    // A picker's items show their text as it is: no "&" marks a shortcut there.
    for (const QComboBox *picker : root.findChildren<QComboBox *>()) {
        for (int i = 0; i < picker->count(); ++i) {
            const QString text = picker->itemText(i);
            if (!text.isEmpty())
                items.append({where(picker), text, {text, false}});
        }
    }
    return items;
}

// A datum a row puts on screen holding every kind of text that was shown
// wrongly before: an "&", markup, accents and an emoji.
inline const QString kShownAsTypedSample = QStringLiteral("Rose & <b>x</b> Café Éloïse 📸");

// The kinds of text a row's data must hold between them, and those it lacks.
inline QStringList shownAsTypedKindsMissing(const QStringList &data)
{
    const QString all = data.join(u' ');
    QStringList missing;
    if (!all.contains(u'&'))
        missing.append(QStringLiteral("\"&\""));
    if (!all.contains(QRegularExpression(QStringLiteral("<[a-zA-Z]+>"))))
        missing.append(QStringLiteral("markup (\"<b>x</b>\")"));
    const bool accent = std::any_of(all.cbegin(), all.cend(), [](QChar c) { return c.unicode() > 0x7f && c.isLetter(); });
    if (!accent)
        missing.append(QStringLiteral("accents"));
    if (!std::any_of(all.cbegin(), all.cend(), [](QChar c) { return c.isHighSurrogate(); }))
        missing.append(QStringLiteral("emoji"));
    return missing;
}

// Rows that put data on screen with fewer kinds than every row must: the
// owner gives them kShownAsTypedSample (or its kinds) and takes them off.
inline const QStringList &shownAsTypedRowsShortOfKinds()
{
    static const QStringList rows{
        QStringLiteral("ActionTextTest.DataShowsAsTypedInEveryKindOfControl"),
        QStringLiteral("CallSheetViewsTest.TheCrewSheetOffersMatchesAndTheTypedName"),
        QStringLiteral("CallSheetViewsTest.TypedTextShowsAsTypedOnEveryCallSheetScreen"),
        QStringLiteral("DeskShellTest.EverySheetAndMenuTheDeskOpensShowsItsTextAsTyped"),
        QStringLiteral("DiscussionShownAsTypedTest.EveryDiscussionScreenShowsItsDataAsTyped"),
        QStringLiteral("LettersPageTest.TypedTextShowsAsTypedOnTheLettersPage"),
        QStringLiteral("MoodboardFrameTest.NamesShowAsTyped"),
        QStringLiteral("OutcomesEditEvidenceSheetTest.AGuestNameWithAnAmpersandShowsAsTyped"),
        QStringLiteral("OutcomesReviewQueueViewTest.TheDetailShowsTheCapturesTextsAsTyped"),
        QStringLiteral("SamplesLoanShapesTest.TicksButtonsAndPickersShowTheirDataAsTyped"),
        QStringLiteral("SettingsShownAsTypedTest.TheTeamPage"),
        QStringLiteral("SharedShootPanelTest.NamesShowAsTyped"),
        QStringLiteral("StoryFormViewsTest.MenuNamesShowTheirAmpersandAsTyped"),
    };
    return rows;
}

// A row's data holds every kind (a row of its own kinds' list is said, not failed).
inline void expectDataOfEveryKind(const QStringList &data)
{
    if (data.isEmpty())
        return;
    const QStringList missing = shownAsTypedKindsMissing(data);
    if (missing.isEmpty())
        return;
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString name = info ? QString::fromStdString(std::string(info->test_suite_name()) + '.' + info->name()) : QString();
    if (shownAsTypedRowsShortOfKinds().contains(name)) {
        std::cout << "[ KNOWN    ] " << name.toStdString() << ": its data lacks " << missing.join(QStringLiteral(", ")).toStdString()
                  << '\n';
        return;
    }
    ADD_FAILURE() << "the row's data lacks " << missing.join(QStringLiteral(", ")).toStdString()
                  << " (kShownAsTypedSample holds every kind)";
}

// Actions, buttons and check boxes under `root` show their text as typed: no
// "&" marks a shortcut and none shows an "&" doubled (escaped twice); each of
// `data` (texts from data the screen puts into them) shows whole in one.
inline void expectShownAsTyped(const QWidget &root, const QStringList &data = {})
{
    expectDataOfEveryKind(data);
    const QList<ShownActionItem> items = shownActionTexts(root);
    for (const ShownActionItem &item : items) {
        EXPECT_FALSE(item.read.marksShortcut)
            << item.where.toStdString() << ": \"" << item.text.toStdString() << "\" makes a shortcut of an \"&\"";
        EXPECT_FALSE(item.read.shown.contains(QStringLiteral("&&")))
            << item.where.toStdString() << ": \"" << item.read.shown.toStdString() << "\" shows \"&\" doubled";
    }
    for (const QString &text : data) {
        const bool shown = std::any_of(items.cbegin(), items.cend(),
                                       [&](const ShownActionItem &item) { return item.read.shown.contains(text); });
        EXPECT_TRUE(shown) << "no action or button shows \"" << text.toStdString() << "\"";
    }
}

// What any window shows wrongly whatever its data: an action, button or tab
// whose "&" makes a shortcut (static captions have none, data is escaped) or
// whose text shows "&" doubled (escaped twice), and a label that would read
// markup from its text without saying it means to (plain text is the rule;
// a label meant to show markup says Qt::RichText). Menus are read as they
// are (a menu built when it opens is read on its own showing).
inline QStringList shownAsTypedFaults(const QWidget &window)
{
    QStringList faults;
    const auto where = [](const QObject *object) {
        return QString::fromLatin1(object->metaObject()->className()) + u' ' + object->objectName();
    };
    const auto look = [&](const QObject *object, const QString &text) {
        const ShownActionText read = readActionText(text);
        if (read.marksShortcut)
            faults.append(where(object) + QStringLiteral(": \"") + text + QStringLiteral("\" makes a shortcut of an \"&\""));
        else if (read.shown.contains(QStringLiteral("&&")))
            faults.append(where(object) + QStringLiteral(": \"") + read.shown + QStringLiteral("\" shows \"&\" doubled"));
    };
    QList<const QWidget *> widgets{&window};
    for (const QWidget *child : window.findChildren<QWidget *>())
        widgets.append(child);
    for (const QWidget *widget : std::as_const(widgets)) {
        if (const auto *button = qobject_cast<const QAbstractButton *>(widget); button && !button->text().isEmpty())
            look(button, button->text());
        if (const auto *tabs = qobject_cast<const QTabBar *>(widget)) {
            for (int i = 0; i < tabs->count(); ++i)
                look(tabs, tabs->tabText(i));
        }
        if (const auto *label = qobject_cast<const QLabel *>(widget);
            label && label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()))
            faults.append(where(label) + QStringLiteral(": \"") + label->text() + QStringLiteral("\" is read as markup"));
        for (const QAction *action : widget->actions()) {
            if (!action->isSeparator() && !action->text().isEmpty())
                look(action, action->text());
        }
    }
    return faults;
}

// Labels and pickers under `root` show their text as typed: no label reads
// markup from data ("<b>x</b>" stays five characters and a tag), and each of
// `data` shows whole in a label or a picker's item.
inline void expectLabelsShownAsTyped(const QWidget &root, const QStringList &data = {})
{
    expectDataOfEveryKind(data);
    QStringList shown;
    for (const QLabel *label : root.findChildren<QLabel *>()) {
        if (label->text().isEmpty())
            continue;
        shown.append(label->text());
        const bool readsMarkup = label->textFormat() == Qt::RichText
                                 || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        EXPECT_FALSE(readsMarkup) << label->metaObject()->className() << ' ' << label->objectName().toStdString()
                                  << ": \"" << label->text().toStdString() << "\" is read as markup";
    }
    for (const QComboBox *picker : root.findChildren<QComboBox *>()) {
        for (int i = 0; i < picker->count(); ++i)
            shown.append(picker->itemText(i));
    }
    for (const QString &text : data) {
        const bool found = std::any_of(shown.cbegin(), shown.cend(), [&](const QString &line) { return line.contains(text); });
        EXPECT_TRUE(found) << "no label or picker shows \"" << text.toStdString() << "\"";
    }
}

} // namespace orvo::test
