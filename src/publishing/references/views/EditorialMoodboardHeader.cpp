// The heading of a Story's collection: its title, the organisation menu and
// the add button, and the way back to the main collection that a dragged
// reference may be dropped on.
#include "publishing/references/views/EditorialMoodboardView.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ActionText.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WriteControl.h"
#include "design/theme/Fonts.h"
#include "design/theme/OrvoProxyStyle.h"
#include "publishing/references/EditorialMoodboardState.h"
#include "publishing/references/views/EditorialMoodboardParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

using namespace moodboard_parts;

namespace {

// "All creative references": a plain button behind which the drop tint
// shows while a drag that may move a reference hovers over it.
class MoodboardRootButton final : public QPushButton
{
public:
    using QPushButton::QPushButton;

    bool tinted() const noexcept { return m_tinted; }
    void setTinted(bool tinted)
    {
        if (tinted == m_tinted)
            return;
        m_tinted = tinted;
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        if (m_tinted) {
            QPainter painter(this);
            painter.fillRect(rect(), palette::selectionFill());
        }
        QPushButton::paintEvent(event);
    }

private:
    bool m_tinted = false;
};

} // namespace

QString EditorialMoodboardView::headerKey() const
{
    // What the header is made of; whether it may act is set in place.
    const std::optional<EditorialAssetFolder> folder = m_state->selectedFolderRecord();
    return QStringList{QString::number(m_showDeleted), QString::number(m_state->selectedFolder().has_value()),
                       folder ? folder->id.toString() + QLatin1Char(':') + folder->name : QString()}
        .join(QLatin1Char('|'));
}

QWidget *EditorialMoodboardView::header()
{
    auto *block = new QWidget(this);
    block->setObjectName(QStringLiteral("moodboardHeader"));
    QVBoxLayout *stack = column(block, 12);
    auto *bar = new QHBoxLayout();
    bar->setContentsMargins(0, 0, 0, 0);
    const std::optional<EditorialAssetFolder> folder = m_state->selectedFolderRecord();
    const QString heading = m_showDeleted ? QStringLiteral("Recently deleted")
                            : folder      ? folder->name
                                          : QStringLiteral("Creative references");
    m_title = themedLabel(heading, interFont(17, FontWeight::Bold), ink(), block, QStringLiteral("moodboardTitle"));
    m_title->setTextFormat(Qt::PlainText);
    bar->addWidget(m_title, 0);
    bar->addStretch(1);
    bar->addSpacing(12);
    m_menuButton.clear();
    m_addButton.clear();
    if (!m_showDeleted) {
        auto *menuButton = new QToolButton(block);
        menuButton->setObjectName(QStringLiteral("folderMenu"));
        menuButton->setAccessibleName(QStringLiteral("Creative organisation"));
        menuButton->setAutoRaise(true);
        menuButton->setIcon(tintedSymbolIcon(QStringLiteral("ellipsis"), ink()));
        menuButton->setFixedSize(28, 28);
        menuButton->setPopupMode(QToolButton::InstantPopup);
        hideMenuArrow(menuButton);
        auto *menu = new QMenu(menuButton);
        QAction *create = menu->addAction(QStringLiteral("New folder\u2026"));
        create->setObjectName(QStringLiteral("newFolder"));
        connect(create, &QAction::triggered, this, [this] { openFolderEditor(std::nullopt); });
        if (folder) {
            QAction *rename = menu->addAction(QStringLiteral("Rename folder\u2026"));
            rename->setObjectName(QStringLiteral("renameFolder"));
            const QUuid id = folder->id;
            connect(rename, &QAction::triggered, this, [this, id] { openFolderEditor(id); });
            QAction *remove = menu->addAction(QStringLiteral("Delete folder\u2026"));
            remove->setObjectName(QStringLiteral("deleteFolder"));
            connect(remove, &QAction::triggered, this,
                    [this, chosen = *folder] { askToDelete(Deletion{std::nullopt, chosen}); });
        }
        QAction *deleted = menu->addAction(QStringLiteral("Recently deleted"));
        deleted->setObjectName(QStringLiteral("openRecentlyDeleted"));
        connect(deleted, &QAction::triggered, this, [this] { setShowDeleted(true); });
        menuButton->setMenu(menu);
        bar->addWidget(menuButton);
        m_menuButton = menuButton;
        auto *add = new OrvoCompactButton(QStringLiteral("[ + ADD ]"), OrvoCompactButton::Kind::secondary, block);
        add->setObjectName(QStringLiteral("addReferences"));
        add->setAccessibleName(QStringLiteral("Add creative references"));
        add->setToolTip(plainToolTip(folder ? QStringLiteral("Add images or PDFs to ") + folder->name
                                            : QStringLiteral("Add ungrouped images or PDFs")));
        // Into the folder the store has open, even one a refresh no longer lists.
        connect(add, &QAbstractButton::clicked, this, [this] { addFiles(m_state ? m_state->selectedFolder() : std::nullopt); });
        bar->addWidget(add);
        m_addButton = add;
    }
    stack->addLayout(bar);
    m_allReferences.clear();
    if (m_state->selectedFolder() || m_showDeleted) {
        auto *all = new MoodboardRootButton(QStringLiteral("All creative references"), block);
        all->setObjectName(QStringLiteral("allReferences"));
        all->setFlat(true);
        all->setIcon(tintedSymbolIcon(QStringLiteral("chevron.left"), muted()));
        all->setFont(interFont(12));
        all->setCursor(Qt::PointingHandCursor);
        setThemedInk(all, muted());
        all->setToolTip(
            plainToolTip(QStringLiteral("Return to the main collection, or drag a reference here to move it out of its folder")));
        acceptReferenceDrops(*m_state, std::nullopt, all, [this](bool hovered) {
            m_rootTargeted = hovered;
            syncHeader();
        });
        connect(all, &QAbstractButton::clicked, this, [this] {
            if (!m_state)
                return;
            m_showDeleted = false;
            // Leaving Recently deleted for the main collection announces nothing.
            if (m_state->selectedFolder())
                m_state->selectFolder(std::nullopt);
            else
                rebuild();
        });
        stack->addWidget(all, 0, Qt::AlignLeft);
        m_allReferences = all;
    }
    return block;
}

void EditorialMoodboardView::syncHeader()
{
    const bool editable = editingAllowed();
    if (m_menuButton && m_menuButton->menu()) {
        for (QAction *action : m_menuButton->menu()->actions())
            if (action->objectName() != QLatin1String("openRecentlyDeleted"))
                action->setEnabled(editable);
    }
    if (m_addButton)
        setWriteControlState(*m_addButton, editable, editable ? std::nullopt : m_state->writeRefusal());
    // The drop tint while a drag hovers over it and a move may start.
    if (auto *all = dynamic_cast<MoodboardRootButton *>(m_allReferences.data()))
        all->setTinted(m_rootTargeted && editable);
}

} // namespace orvo
