/*
 * Builds the inspector column: a header above a stack that holds a placeholder and at most one
 * record view. Header and detail column each listen to the store's changed signal and sync
 * separately, so the header can already describe a new selection while the column still holds the
 * old record. The column compares the store's selection with the one it last built, and puts the
 * rebuild off while a sheet of the record is sending. A rebuild put off this way is made by a
 * later sync, started by the sheet's dialog ending or by another store change.
 */
#include "directory/views/module/DirectoryInspectorView.h"

#include "design/access/ConsoleKeys.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetHost.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "directory/DirectoryState.h"
#include "directory/views/module/DirectoryRecordPages.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

// The page is tested before the kind: a linked contact gives "LINKED · ORVO LIVE" with live true
// on the contacts page, and no badge while the groups page is showing, even if the selection is
// the same.
std::optional<DirectoryInspectorBadge> directoryInspectorBadge(DirectorySubarea subarea,
                                                               const std::optional<DirectorySelection> &selection)
{
    if (subarea != DirectorySubarea::contacts || !selection)
        return std::nullopt;
    switch (selection->kind) {
    case DirectorySelection::Kind::member:
        return DirectoryInspectorBadge{QStringLiteral("ORVO LIVE"), true};
    case DirectorySelection::Kind::legacyContact:
        return DirectoryInspectorBadge{QStringLiteral("LEGACY RECORD"), false};
    case DirectorySelection::Kind::linkedContact:
        return DirectoryInspectorBadge{QStringLiteral("LINKED \u00B7 ORVO LIVE"), true};
    case DirectorySelection::Kind::group:
    case DirectorySelection::Kind::invite:
        return std::nullopt;
    }
    return std::nullopt;
}

QString directoryRecordCaption(DirectorySubarea subarea)
{
    switch (subarea) {
    case DirectorySubarea::contacts:
        return QStringLiteral("CONTACT RECORD");
    case DirectorySubarea::groups:
        return QStringLiteral("GROUP RECORD");
    case DirectorySubarea::invites:
        return QStringLiteral("INVITATION RECORD");
    }
    return {};
}

DirectoryDetailColumn::DirectoryDetailColumn(DirectoryState &state, std::function<TovelImageCache *()> images,
                                             QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_images(std::move(images))
{
    setObjectName(QStringLiteral("detailColumn"));
    repaintOnThemeChange(this);
    m_stack = new QStackedLayout(this);
    m_placeholder = new QWidget(this);
    m_placeholder->setObjectName(QStringLiteral("detailPlaceholder"));
    auto *layout = new QVBoxLayout(m_placeholder);
    layout->setSpacing(16);
    layout->addStretch(1);
    auto *symbol = new QLabel(m_placeholder);
    symbol->setAlignment(Qt::AlignCenter);
    setTintedSymbol(symbol, QStringLiteral("person.crop.rectangle.stack"), 36, palette::entry(palette::Name::textMuted));
    layout->addWidget(symbol);
    QLabel *text = themedLabel(QStringLiteral("Select a person, group, or invite"), withTracking(monoFont(11), 0.2),
                               kc::textSecondary(), m_placeholder, QStringLiteral("placeholderText"));
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    layout->addStretch(1);
    m_stack->addWidget(m_placeholder);
    connect(&state, &WorkspaceStore::changed, this, &DirectoryDetailColumn::sync);
    // Builds the view for a selection that was made before this column existed.
    sync();
}

bool DirectoryDetailColumn::showsPlaceholder() const
{
    return m_stack->currentWidget() == m_placeholder;
}

void DirectoryDetailColumn::paintEvent(QPaintEvent *)
{
    // The page is read at paint time, so the background is right only if a repaint follows each
    // page change; sync() asks for one.
    const bool contacts = m_state && m_state->subarea() == DirectorySubarea::contacts;
    QPainter(this).fillRect(rect(), (contacts ? kc::surfaceRaised() : kc::ground()).current());
}

void DirectoryDetailColumn::sync()
{
    if (!m_state)
        return;
    // Comes before the early returns because the page, and with it the background, can change
    // while the selection stays the same.
    update();
    const std::optional<DirectorySelection> &selection = m_state->selection();
    // Re-publishing the same selection keeps the record view and its state.
    if (m_built && selection == m_shown) {
        // If the store moved from A to B during a send and then back to A, nothing is left to
        // catch up with, so the hold is dropped. A later move has to find a sending sheet again.
        m_heldBy = nullptr;
        return;
    }
    // The store moved the selection (a reload, a colleague's change, a page
    // read) while one of this record's sheets sends: rebuilding would drop
    // the sheet, its input and its answer. The selection is followed once
    // that sheet has closed.
    if (sheetHoldsRecord())
        return;
    // The new selection is recorded only once the hold is past. A postponed one therefore still
    // differs from m_shown, and the next sync tries it again.
    m_built = true;
    m_shown = selection;
    if (m_record) {
        m_stack->removeWidget(m_record);
        // Taking a widget out of the layout does not delete it. Deletion waits for the event loop,
        // since this sync may be running inside a signal that the record's own widgets set off.
        m_record->deleteLater();
        m_record = nullptr;
    }
    if (!selection) {
        m_stack->setCurrentWidget(m_placeholder);
        return;
    }
    m_record = makeDirectoryRecordView(*m_state, *selection, m_images, this);
    if (!m_record) {
        // An id that is no UUID shows an empty area under the header.
        m_record = new QWidget(this);
        m_record->setObjectName(QStringLiteral("emptyRecord"));
    }
    m_stack->addWidget(m_record);
    m_stack->setCurrentWidget(m_record);
}

// Works in two stages. A sheet starts a hold only if it is requested and refuses to close; after
// that, being requested is enough. When a send ends with the sheet still open, refusesClose() may
// turn false, yet the record stays until the sheet is closed. Called from sync() only when the
// selection differs from the one shown.
bool DirectoryDetailColumn::sheetHoldsRecord()
{
    if (!m_record)
        return false;
    if (m_heldBy && m_heldBy->isRequested())
        return true;
    m_heldBy = nullptr;
    for (SheetHost *sheet : m_record->findChildren<SheetHost *>()) {
        // An open sheet that would agree to close does not keep the record.
        if (!sheet->isRequested() || !sheet->refusesClose())
            continue;
        m_heldBy = sheet;
        // Its request ends as its dialog finishes or goes; the column then
        // follows the selection.
        if (QDialog *dialog = sheet->dialog()) {
            // Queued, so the rebuild that may delete the record and its sheet runs after the
            // dialog has finished emitting. Unique, because the same dialog can be held again
            // after the selection came back and moved once more, and a second connection would
            // sync twice.
            connect(dialog, &QDialog::finished, this, &DirectoryDetailColumn::sync,
                    Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
            // Covers a dialog that is deleted without ever finishing.
            connect(dialog, &QObject::destroyed, this, &DirectoryDetailColumn::sync,
                    Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
        }
        return true;
    }
    return false;
}

DirectoryInspectorView::DirectoryInspectorView(DirectoryState &state, std::function<TovelImageCache *()> images,
                                               QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
{
    setObjectName(QStringLiteral("directoryInspector"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QWidget *bar = themedPane(kc::surface(), this);
    bar->setFixedHeight(44);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 0, 16, 0);
    m_caption = themedLabel(QString(), monoFont(10, FontWeight::Bold), kc::textSecondary(), bar,
                            QStringLiteral("recordCaption"));
    row->addWidget(m_caption);
    m_badge = themedLabel(QString(), monoFont(9, FontWeight::Medium), kc::green(), bar, QStringLiteral("badge"));
    // Keeps the badge at the size of its text, so its plate does not stretch; the stretch after it
    // pushes the close button to the right edge.
    m_badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(m_badge, 0, Qt::AlignVCenter);
    row->addStretch(1);
    m_close = new QPushButton(bar);
    m_close->setObjectName(QStringLiteral("closeInspector"));
    takeKeysFromTabOnly(*m_close);
    m_close->setFlat(true);
    m_close->setIcon(tintedSymbolIcon(QStringLiteral("xmark"), kc::textSecondary()));
    m_close->setToolTip(QStringLiteral("Close inspector"));
    m_close->setAccessibleName(QStringLiteral("Close inspector"));
    connect(m_close, &QPushButton::clicked, this, [this] {
        // Only the store is told; this view does not hide itself.
        if (m_state)
            m_state->setInspectorPresented(false);
    });
    row->addWidget(m_close);
    column->addWidget(bar);
    column->addWidget(themedDivider(this));
    m_detail = new DirectoryDetailColumn(state, std::move(images), this);
    column->addWidget(m_detail, 1);
    connect(&state, &WorkspaceStore::changed, this, &DirectoryInspectorView::sync);
    // An appearance change runs the same sync, which sets the badge's colour and plate again.
    connect(&ThemeManager::shared(), &ThemeManager::appearanceChanged, this, &DirectoryInspectorView::sync);
    sync();
}

void DirectoryInspectorView::sync()
{
    if (!m_state)
        return;
    m_caption->setText(directoryRecordCaption(m_state->subarea()));
    const std::optional<DirectoryInspectorBadge> badge = directoryInspectorBadge(m_state->subarea(), m_state->selection());
    // Without a badge the label is hidden and keeps its old text and colours, which are replaced
    // before they matter again.
    m_badge->setVisible(badge.has_value());
    if (!badge)
        return;
    m_badge->setText(badge->text);
    setThemedLabelColor(m_badge, badge->live ? kc::green() : kc::textSecondary());
    // The margins leave room for the plate around the text: 14 pixels more in width and 6 in
    // height. A legacy contact, with live false, gets secondary text on the plain fill; a member
    // gets green on the green wash.
    m_badge->setContentsMargins(7, 3, 7, 3);
    setThemedPlate(m_badge, {badge->live ? kc::greenWashStrong() : kc::fill(), kc::strokeStrong(), 4});
}

} // namespace orvo
