/*
 * Builds the sheet for picking a widget to add and the sheet that confirms a reset, along with the
 * text helpers the picker's entries use. Both sheets only report clicks through the callbacks they
 * are given; they neither change the layout nor close themselves. The picker is complete once
 * constructed. The reset sheet lives on through a request: its owner feeds progress and refusals
 * into it, and both inputs meet in one place that decides whether Reset can be pressed.
 */
#include "overview/views/OverviewEditSheets.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/plate/OverviewWidgetPlateModifier.h"
#include "design/sheet/SheetParts.h"
#include "design/theme/Fonts.h"
#include "overview/views/widgets/OverviewPressable.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimeZone>
#include <QVBoxLayout>

#include <algorithm>

namespace orvo {

namespace kc = kit_colors;

QString overviewWidgetBlurb(const QString &typeID)
{
    // A type this console does not know says nothing rather than another's words.
    const OverviewWidgetDefinition *definition = overviewWidgetDefinition(typeID);
    return definition ? definition->blurb : QString();
}

// Walks the sizes in a fixed small-to-large order, so the label does not depend on how the
// definition lists them. A definition with only s and l gives two entries with one dot between
// them, and one with no sizes gives an empty string.
QString overviewWidgetSizesLabel(const OverviewWidgetDefinition &definition)
{
    QStringList sizes;
    for (WidgetSize size : {WidgetSize::s, WidgetSize::m, WidgetSize::l}) {
        if (definition.supportedSizes.contains(size))
            sizes.append(rawValue(size).toUpper());
    }
    return sizes.join(QStringLiteral(" \u00B7 "));
}

namespace {

// One entry of the grid: the miniature, the title, the blurb, source and sizes.
class AddWidgetItem : public OverviewPressable
{
public:
    // The whole entry is one pressable surface, and its object name is built from the type ID, so
    // it stays distinct as long as type IDs do. The pick callback is handed straight to the base
    // class.
    AddWidgetItem(const OverviewWidgetDefinition &definition, std::function<void()> pick, QWidget *parent)
        : OverviewPressable(std::move(pick), parent)
    {
        setObjectName(QStringLiteral("add-") + definition.typeID);
        setAccessibleName(QStringLiteral("Add ") + definition.title);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(8, 8, 8, 8);
        column->setSpacing(10);
        // The preview is drawn for a constant moment in UTC, so it does not change with the
        // current time or the operator's time zone.
        auto *miniature = new OverviewWidgetMiniature(
            definition.typeID, QDateTime::fromSecsSinceEpoch(OverviewWidgetMiniature::kPreviewSeconds, QTimeZone::utc()),
            this);
        miniature->setFixedHeight(124);
        overviewWidgetPlate(miniature, true);
        // Lets presses on the miniature fall through to the entry; otherwise the picture would
        // take the mouse events meant for the pick.
        miniature->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(miniature);
        column->addWidget(themedLabel(definition.title, interFont(13, FontWeight::Semibold), kc::textPrimary(), this,
                                      QStringLiteral("title")));
        auto *blurb = themedLabel(overviewWidgetBlurb(definition.typeID), interFont(11), kc::textSecondary(), this,
                                  QStringLiteral("blurb"));
        blurb->setWordWrap(true);
        blurb->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        // A fixed height gives short and long blurbs the same space, so the source and size lines
        // of neighbouring entries stay level.
        blurb->setFixedHeight(30);
        column->addWidget(blurb);
        auto *row = new QHBoxLayout;
        row->addWidget(themedLabel(definition.source.label().toUpper(), monoFont(9), kc::textSecondary(), this));
        row->addStretch(1);
        row->addWidget(themedLabel(overviewWidgetSizesLabel(definition), monoFont(9), kc::textSecondary(), this,
                                   QStringLiteral("sizes")));
        column->addLayout(row);
    }
};

} // namespace

// Both callbacks are called without a test, so they must not be empty. The list may be empty; the
// sheet then shows a notice in place of the grid.
OverviewAddWidgetSheet::OverviewAddWidgetSheet(QList<OverviewWidgetDefinition> available, bool canAdd,
                                               std::function<void(const OverviewWidgetDefinition &)> onPick,
                                               std::function<void()> onBack, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("addWidgetSheet"));
    setFixedWidth(800);
    setThemedBackground(this, kc::ground());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(18);
    auto *header = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->setSpacing(6);
    titles->addWidget(themedLabel(QStringLiteral("Add Widget"), interFont(24, FontWeight::Bold), kc::textPrimary(), this,
                                  QStringLiteral("sheetTitle")));
    titles->addWidget(themedLabel(QStringLiteral("A little help, at a glance."), interFont(13), kc::textSecondary(), this));
    header->addLayout(titles);
    header->addStretch(1);
    header->addWidget(themedLabel(QStringLiteral("YOUR OVERVIEW"), withTracking(monoFont(10, FontWeight::Bold), 0.7),
                                  kc::textSecondary(), this),
                      0, Qt::AlignTop);
    column->addLayout(header);
    // A full Overview takes precedence: if nothing is available either, the notice still says that
    // it is full.
    if (!canAdd || available.isEmpty()) {
        auto *notice = themedLabel(!canAdd ? QStringLiteral("This Overview is full.") : QStringLiteral("Nothing else is available."),
                                   interFont(13), kc::textPrimary(), this, QStringLiteral("notice"));
        notice->setContentsMargins(0, 24, 0, 24);
        column->addWidget(notice);
    } else {
        auto *scroll = new QScrollArea(this);
        scroll->setObjectName(QStringLiteral("grid"));
        scroll->setFixedHeight(460);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        auto *grid = new QWidget(scroll);
        setThemedBackground(grid, kc::ground());
        auto *cells = new QGridLayout(grid);
        cells->setContentsMargins(8, 8, 8, 8);
        cells->setHorizontalSpacing(18);
        cells->setVerticalSpacing(22);
        for (int index = 0; index < available.size(); ++index) {
            const OverviewWidgetDefinition definition = available.at(index);
            // The handler captures the definition by value, because it runs long after the loop
            // and the list are gone. Entries fill rows of three from the left: index 4 lands in
            // row 1, column 1.
            cells->addWidget(new AddWidgetItem(definition, [onPick, definition] { onPick(definition); }, grid), index / 3,
                             index % 3, Qt::AlignTop);
        }
        // Equal stretch on all three columns, used or not, keeps a lone entry at about a third of
        // the width instead of letting it spread over the grid.
        for (int col = 0; col < 3; ++col)
            cells->setColumnStretch(col, 1);
        // The division rounds up to the first row below the entries, and that empty row takes the
        // spare height so the entries stay at the top. With 7 entries rows 0 to 2 are used, and (7
        // + 2) / 3 gives row 3.
        cells->setRowStretch(int((available.size() + 2) / 3), 1);
        // The scroll area takes ownership of the grid here. The grid's layout has to be in place
        // before this call.
        scroll->setWidget(grid);
        column->addWidget(scroll);
    }
    auto *footer = new QHBoxLayout;
    auto *back = new OrvoCompactButton(QStringLiteral("[ BACK ]"), OrvoCompactButton::Kind::secondary, this);
    back->setObjectName(QStringLiteral("back"));
    connect(back, &QAbstractButton::clicked, this, [onBack] { onBack(); });
    footer->addWidget(back);
    footer->addStretch(1);
    footer->addWidget(themedLabel(QStringLiteral("Illustrative previews · Arrange and size after adding"), interFont(11),
                                  kc::textSecondary(), this));
    column->addLayout(footer);
}

// Both callbacks must be set, as they are called without a test. The sheet starts idle, with no
// refusal and the failure line hidden.
OverviewResetWidgetsSheet::OverviewResetWidgetsSheet(std::function<void()> onBack, std::function<void()> onReset,
                                                     QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("resetWidgetsSheet"));
    setFixedWidth(420);
    setThemedBackground(this, kc::ground());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(24);
    column->addWidget(themedLabel(QStringLiteral("RESET OVERVIEW"), withTracking(monoFont(12, FontWeight::Bold), 0.2),
                                  kc::amber(), this),
                      0, Qt::AlignHCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(8);
    auto *question = themedLabel(QStringLiteral("Reset your Overview to its starter setup?"),
                                 interFont(12, FontWeight::Semibold), kc::textPrimary(), this);
    auto *detail = themedLabel(
        QStringLiteral("Restore World Clocks, Season Calendar, Work Calendar and Events on your Overview."), interFont(12),
        kc::textSecondary(), this);
    for (QLabel *label : {question, detail}) {
        label->setAlignment(Qt::AlignHCenter);
        label->setWordWrap(true);
        texts->addWidget(label);
    }
    column->addLayout(texts);
    m_failure = themedLabel(QString(), interFont(11), kc::amber(), this, QStringLiteral("resetFailure"));
    m_failure->setAlignment(Qt::AlignHCenter);
    m_failure->setWordWrap(true);
    m_failure->hide();
    column->addWidget(m_failure);
    auto *row = new QHBoxLayout;
    m_back = new OrvoSecondaryButton(QStringLiteral("[ BACK ]"), this);
    m_back->setObjectName(QStringLiteral("back"));
    connect(m_back, &QAbstractButton::clicked, this, [onBack] { onBack(); });
    m_reset = new OrvoSecondaryButton(QStringLiteral("[ RESET ]"), this);
    m_reset->setObjectName(QStringLiteral("confirmReset"));
    connect(m_reset, &QAbstractButton::clicked, this, [this, onReset] {
        // Set before the callback, so that a failure reported back from within onReset already
        // counts as the answer to this sheet's own request.
        m_sent = true;
        onReset();
    });
    row->addWidget(m_back);
    row->addStretch(1);
    row->addWidget(m_reset);
    column->addLayout(row);
}

// Call it when a reset starts and again when it ends. A failure shows only after Reset was pressed
// in this sheet and the request is over, so one left from earlier stays out. Starting another
// attempt clears the old text.
void OverviewResetWidgetsSheet::setResetting(bool resetting, const std::optional<QString> &failure)
{
    const bool says = m_sent && !resetting && failure && !failure->isEmpty();
    m_failure->setText(says ? *failure : QString());
    m_failure->setVisible(says);
    m_resetting = resetting;
    m_reset->setText(resetting ? QStringLiteral("[ RESETTING… ]") : QStringLiteral("[ RESET ]"));
    // Only Back is handed over here. Reset also depends on the refusal, so its state is settled in
    // syncReset().
    holdSheetOpenWhileSending({m_back}, resetting);
    syncReset();
}

// A refusal stays in force until it is replaced by nullopt, whatever happens to a running request.
// Even an empty text counts as a refusal and keeps Reset off.
void OverviewResetWidgetsSheet::setRefusal(std::optional<QString> refusal)
{
    m_refusal = std::move(refusal);
    syncReset();
}

// Derives the button's state from both stored values, so the setters may be called in any order.
// If a request ends while a refusal stands, Reset stays off; without a refusal the tooltip is
// cleared.
void OverviewResetWidgetsSheet::syncReset()
{
    m_reset->setEnabled(!m_resetting && !m_refusal);
    m_reset->setToolTip(m_refusal.value_or(QString()));
}

} // namespace orvo
