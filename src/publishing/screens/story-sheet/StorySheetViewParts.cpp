// What the Story sheet's page views share: starting a task of the store,
// following its flags, the page's inks, buttons and menus; and the production
// panel's disclosure.
#include "publishing/shoots/views/SharedShootPanel.h"
#include "publishing/screens/story-sheet/StorySheetViewParts.h"

#include "design/kit/ActionText.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/OrvoFilterMenu.h"
#include "design/controls/WrappingTextButton.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WriteControl.h"
#include "design/theme/Fonts.h"
#include "design/theme/OrvoTransition.h"
#include "design/theme/Palette.h"
#include "publishing/desk/EditorialDeskControls.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/production/views/EditorialConnectedProgress.h"
#include "publishing/stories/StorySheetState.h"

#include <QAction>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QKeySequence>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace orvo::story_sheet_parts {

void start(QObject *context, QCoro::Task<void> task)
{
    QCoro::connect(std::move(task), context, [] {});
}

namespace {

const QString kFlagFollower = QStringLiteral("storySheetFlagFollower");

// Found by its name: without a meta-object of its own it is told apart by its type.
class StorySheetFlagFollower final : public QObject
{
public:
    StorySheetFlagFollower(QWidget &control, std::function<void(QWidget &)> apply)
        : QObject(&control), m_control(control), m_apply(std::move(apply))
    {
        setObjectName(kFlagFollower);
    }
    void apply() { m_apply(m_control); }

private:
    QWidget &m_control; // its parent
    std::function<void(QWidget &)> m_apply;
};

} // namespace

void followFlags(QWidget &control, std::function<void(QWidget &)> apply)
{
    (new StorySheetFlagFollower(control, std::move(apply)))->apply();
}

void applyFlags(QWidget &root)
{
    // Its own followers are among its children, the whole tree's below. One
    // follower's change may end a part of the tree (a rebuild it sets off).
    QList<QPointer<StorySheetFlagFollower>> followers;
    for (QObject *named : root.findChildren<QObject *>(kFlagFollower)) {
        if (auto *follower = dynamic_cast<StorySheetFlagFollower *>(named))
            followers.append(follower);
    }
    for (const QPointer<StorySheetFlagFollower> &follower : followers) {
        if (follower)
            follower->apply();
    }
}

DynamicColor mutedInk()
{
    return palette::entry(palette::Name::textSecondary);
}

DynamicColor textInk()
{
    return palette::entry(palette::Name::textPrimary);
}

QToolButton *plainButton(const QString &text, const QFont &font, DynamicColor color, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    // Titles and briefs are data: shown as typed.
    button->setText(plainActionText(text));
    button->setFont(font);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    setThemedInk(button, color);
    return button;
}

OrvoFilterMenu *filterMenu(const QString &value, const QString &title, QWidget *parent)
{
    auto *menu = new OrvoFilterMenu(parent);
    menu->setValue(value);
    menu->setActive(true);
    menu->setAccessibilityTitle(title);
    return menu;
}

QWidget *panelDisclosure(EditorialStorySheet &sheet, QWidget *parent)
{
    const std::optional<EditorialStory> story = sheet.currentStory();
    const std::optional<QString> &panel = sheet.panel();
    std::optional<QString> key;
    if (!sheet.isCommissioned()) {
        if (panel == QLatin1String("Shoot") && story && story->shoots && !story->shoots->isEmpty())
            key = panel;
    } else if (!(panel == QLatin1String("Team") && sheet.tab() == QLatin1String("Team"))) {
        key = panel;
    }
    if (!key)
        return nullptr;
    if (*key == QLatin1String("Team"))
        return teamPage(sheet, parent);
    if (*key == QLatin1String("Shoot")) {
        if (sheet.shootState() && story) {
            auto *shoots = new SharedShootPanel(*sheet.shootState(), *story, parent);
            shoots->setOwners(sheet.ownerChoices());
            // The sheet builds the panel again only for what else it shows
            // of the Story: a save of its title or brief reaches it here.
            QObject::connect(&sheet, &EditorialStorySheet::changed, shoots, [&sheet, shoots] {
                if (const std::optional<EditorialStory> now = sheet.currentStory())
                    shoots->setStory(*now);
            });
            return shoots;
        }
        return notHereYet(QStringLiteral("Shoots"), parent);
    }
    auto *facts = new QWidget(parent);
    facts->setObjectName(QStringLiteral("storyPanelFacts"));
    auto *column = new QVBoxLayout(facts);
    column->setContentsMargins(0, 12, 0, 12);
    column->setSpacing(16);
    const std::optional<EditorialProductionProjection> projection = sheet.productionProjection();
    for (const EditorialProductionGroup &group : projection ? projection->groups : QList<EditorialProductionGroup>()) {
        if (group.id != *key)
            continue;
        for (const EditorialProductionFact &fact : group.facts) {
            column->addWidget(themedLabel(fact.title, interFont(17, FontWeight::Bold), textInk(), facts));
            column->addWidget(themedLabel(fact.detail, interFont(13), mutedInk(), facts));
        }
    }
    return facts;
}

} // namespace orvo::story_sheet_parts
