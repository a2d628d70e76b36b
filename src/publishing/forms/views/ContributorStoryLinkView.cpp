/*
 * Shows the sheet that links one person to a Story, with a ContributorStoryLink holding the
 * choices and doing the work. Controls write into that object, and its changed signal runs sync(),
 * which copies role, button state, notice and details line back to the widgets. When a picker
 * function is given, it builds the sheet around callbacks into the link object; otherwise a plain
 * creation sheet carries the same role section and footer. Both parts have to exist before sync()
 * first runs, because it uses their widgets without null checks.
 */
#include "publishing/forms/views/ContributorStoryLinkView.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/controls/EditorialCreationSheet.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WriteControl.h"
#include "design/sheet/SheetParts.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "publishing/records/CallSheetCatalogRole.h"
#include "publishing/records/EditorialStoryLabels.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/forms/ContributorStoryLink.h"
#include "publishing/shared/views/EditorialPendingActionsView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

namespace orvo {

ContributorStoryLinkView::ContributorStoryLinkView(EditorialDeskState &desk, EditorialEntry entry,
                                                   std::function<void()> close, ContributorStoryPicker picker,
                                                   QWidget *parent)
    : QWidget(parent)
    , m_desk(&desk)
    , m_close(std::move(close))
{
    setObjectName(QStringLiteral("contributorStoryLink"));
    // Comes before the parts below, since makeExtra() reads the role from it and the picker
    // callbacks call into it. It is a child of this view, so it lives as long as the callbacks
    // that capture this.
    m_link = new ContributorStoryLink(desk, std::move(entry), [this] { this->close(); }, this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // This section and the footer start without a parent. Whichever sheet is built below takes
    // them over, so a picker has to place both in its own widget tree.
    QWidget *extra = makeExtra();
    m_footer = makeFooter();
    if (picker) {
        ContributorStoryPickerInputs inputs;
        inputs.context = QStringLiteral("Contributors");
        inputs.person = m_link->entry().identity;
        // An empty optional stands for "no Story chosen yet"; otherwise only the id goes out, not
        // the whole Story.
        inputs.selected = [this]() -> std::optional<QUuid> {
            return m_link->selection() ? std::optional<QUuid>(m_link->selection()->id) : std::nullopt;
        };
        inputs.ready = [this] { return m_link->currentEntry().has_value(); };
        inputs.linked = [this](const QUuid &story) { return m_link->holdsPerson(story); };
        // The sheet knows Stories by id alone, so the id is looked up in the desk's present list.
        // If the desk is gone, its data is not loaded, or the id is no longer listed, the earlier
        // selection stays.
        inputs.choose = [this](const QUuid &story) {
            if (!m_desk || !m_desk->storyData())
                return;
            for (const EditorialStory &held : m_desk->storyData()->stories)
                if (held.id == story)
                    m_link->choose(held);
        };
        inputs.queryEdited = [this](const QString &query) { m_link->setQuery(query); };
        inputs.close = [this] { this->close(); };
        inputs.extra = extra;
        inputs.footer = m_footer;
        column->addWidget(picker(std::move(inputs), this));
    } else {
        // Without the Story search the sheet still shows its own parts.
        auto *body = new QWidget;
        auto *stack = new QVBoxLayout(body);
        stack->setContentsMargins(24, 24, 24, 24);
        stack->addWidget(extra);
        column->addWidget(new EditorialCreationSheet(QStringLiteral("Contributors"), QStringLiteral("Link Story"), 520,
                                                     [this] { this->close(); }, body, m_footer, this));
    }
    // Connected once all widgets exist; the direct call after it fills them in without waiting for
    // a first change.
    connect(m_link, &ContributorStoryLink::changed, this, &ContributorStoryLinkView::sync);
    sync();
}

ContributorStoryLinkView::~ContributorStoryLinkView() = default;

QWidget *ContributorStoryLinkView::makeExtra()
{
    auto *extra = new QWidget;
    extra->setObjectName(QStringLiteral("contributorRoleSection"));
    auto *stack = new QVBoxLayout(extra);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(16);
    auto *menu = new QMenu(extra);
    menu->setObjectName(QStringLiteral("storyRoleChoices"));
    for (const CallSheetCatalogRole &row : CallSheetCatalogRole::all()) {
        // Copied by value because the lambda runs long after the loop variable is gone.
        const QString key = row.key;
        connect(menu->addAction(row.label), &QAction::triggered, this, [this, key] { m_link->setRole(key); });
    }
    m_roleField = new EditorialSelectionField(storyRoleLabel(m_link->role()), QStringLiteral("Story role"), menu);
    m_roleField->setObjectName(QStringLiteral("storyRole"));
    stack->addWidget(new EditorialCreationField(QStringLiteral("Role"), m_roleField));
    if (m_desk) {
        auto *pending = new EditorialPendingActionsView(*m_desk, true);
        // A completed pending action ends the sheet the same way Cancel does.
        connect(pending, &EditorialPendingActionsView::completed, this, &ContributorStoryLinkView::close);
        stack->addWidget(pending);
    }
    // Starts blank; sync() sets both its text and its visibility.
    m_notice = themedLabel(QString(), interFont(12), palette::entry(palette::Name::textPrimary), extra,
                           QStringLiteral("contributorNotice"));
    m_notice->setWordWrap(true);
    stack->addWidget(m_notice);
    m_unavailable = themedLabel(QString::fromUtf8(ContributorStoryLink::kDetailsUnavailableText), interFont(12),
                                palette::entry(palette::Name::textSecondary), extra,
                                QStringLiteral("contributorUnavailable"));
    m_unavailable->setWordWrap(true);
    stack->addWidget(m_unavailable);
    return extra;
}

QWidget *ContributorStoryLinkView::makeFooter()
{
    auto *footer = new QWidget;
    footer->setObjectName(QStringLiteral("contributorLinkFooter"));
    const SheetButtonRow buttons = sheetButtonBar(footer, SheetButtonsPlacement::apart, QStringLiteral("link-cancel"));
    QHBoxLayout *row = buttons.row;
    OrvoSecondaryButton *cancel = buttons.cancel;
    connect(cancel, &QAbstractButton::clicked, this, &ContributorStoryLinkView::close);
    auto *save = new OrvoPrimaryButton(QStringLiteral("[ LINK ]"), footer);
    save->setObjectName(QStringLiteral("link-save"));
    // The bool result is ignored here. Passing this as context keeps the callback from running
    // once the view is destroyed.
    connect(save, &QAbstractButton::clicked, this, [this] { QCoro::connect(m_link->link(), this, [](bool) {}); });
    row->addWidget(save);
    m_cancel = cancel;
    m_save = save;
    return footer;
}

void ContributorStoryLinkView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each time the sheet comes up it starts from the person's own role.
    m_link->chooseInitialRole();
    // Runs on every show, and nothing needs doing when it finishes.
    QCoro::connect(m_link->requestStories(), this, [] {});
}

void ContributorStoryLinkView::sync()
{
    m_roleField->setValue(storyRoleLabel(m_link->role()));
    // Off with the desk's reason when the gate or the operator's own right
    // holds writes back.
    setWriteControlState(*m_save, m_link->canLink(), m_desk ? m_desk->writeRefusal() : std::nullopt);
    // A desk that has been destroyed counts as not writing, because m_desk turns null with it.
    const bool writing = m_desk && m_desk->writing();
    // Disabling the footer takes Cancel along with Link while a write runs. Enabling it again does
    // not override a disabled state set on the Link button itself, so the write control state
    // above still holds.
    m_footer->setEnabled(!writing);
    // A notice is held back while a pending action exists: with both present the line is blank and
    // hidden, and it appears once pending is cleared and sync() runs again.
    const bool notice = m_desk && m_desk->notice() && !m_desk->pending();
    m_notice->setText(notice ? *m_desk->notice() : QString());
    m_notice->setVisible(notice);
    m_unavailable->setVisible(!m_link->detailsAvailable());
}

// Hides QWidget::close(), so calls in this class reach the owner's callback and do not close the
// widget themselves. With an empty callback nothing happens.
void ContributorStoryLinkView::close()
{
    if (m_close)
        m_close();
}

} // namespace orvo
