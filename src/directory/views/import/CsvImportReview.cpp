/*
 * Shows the rows of a CSV import for review, each with a tick that decides whether it is included.
 * The model reads row contents straight from the store's previews and keeps a small snapshot of
 * them, which its sync() compares to find what changed. A click or key goes from the delegate to
 * the model's setData, on to the store, and back through sync() to a repaint. The page's sync()
 * chooses between the busy, failed and review views and brings the model and the class counts up
 * to date, so it has to run after the store changes.
 */
#include "directory/views/import/CsvImportReview.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "directory/DirectoryState.h"
#include "directory/csv/CsvImportWizardModel.h"
#include "directory/views/import/CsvImportWizardParts.h"
#include "editorial/DiscoveryTalentType.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;
namespace wc = csv_wizard::colors;

namespace {

// Pixel sizes shared by the painting, the click area and the page's margins; the notice and the
// counts use kSide too, so they line up with the tick boxes.
constexpr int kRowHeight = 44;
constexpr int kSide = 24;
constexpr int kBox = 14;
constexpr int kNameWidth = 200;
constexpr int kNoteWidth = 240;

// One note per row, the first that exists: a duplicate hides a member match, and either hides the
// reason a row is invalid. A row with none of them gives nullopt.
std::optional<QString> noteOf(const ImportRowPreview &preview)
{
    if (preview.duplicateInfo)
        return preview.duplicateInfo;
    if (preview.memberMatchInfo)
        return preview.memberMatchInfo;
    return preview.invalidReason;
}

// Painting, clicking and tickRect() all take the box from here, so the click area cannot drift
// from what is drawn. In a row 44 high starting at 0,0 the box starts at x 24 and y 15, as (44 -
// 14) / 2 = 15.
QRect boxRect(const QRect &row)
{
    return QRect(row.left() + kSide, row.top() + (row.height() - kBox) / 2, kBox, kBox);
}

// One row of the review, painted: the box, the name and e-mail, the talent
// tag or the organisation, the class's badge and the note; an invalid row
// dimmed, its box off.
class ReviewRowDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The height is constant, as the list's uniform item sizes require; 700 stands in while the
    // option has no width yet.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return {option.rect.width() > 0 ? option.rect.width() : 700, kRowHeight};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect row = option.rect;
        const bool invalid = index.data(CsvImportReviewModel::InvalidRole).toBool();
        if (option.state & QStyle::State_HasFocus)
            painter->fillRect(row, kc::textPrimary().atOpacity(0.05).current());
        // QRect::bottom() is the last pixel line inside the row, so the divider stays within it: y
        // 43 for a row 44 high starting at 0.
        painter->fillRect(QRect(row.left() + kSide, row.bottom(), row.width() - 2 * kSide, 1), wc::rule().atOpacity(0.5).current());
        // Set after the focus wash and the divider, which keep their full strength; everything
        // painted from here to restore() is dimmed.
        if (invalid)
            painter->setOpacity(0.4);

        const QRectF box = boxRect(row);
        const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        QPainterPath shape;
        shape.addRoundedRect(box, 3, 3);
        painter->fillPath(shape, (ticked ? wc::green() : wc::rule()).current());
        if (ticked)
            tintedSymbolIcon(QStringLiteral("checkmark"), kc::fixedBlack()).paint(painter, box.adjusted(2.5, 2.5, -2.5, -2.5).toRect());

        // The columns have fixed starts: in a row starting at 0 the name begins at 24 + 14 + 8 =
        // 46 and the tag at 46 + 200 + 8 = 254, however short the name is.
        int x = row.left() + kSide + kBox + 8;
        const QFont nameFont = interFont(12, FontWeight::Bold);
        const QFont emailFont = monoFont(10);
        const QFontMetrics nameMetrics(nameFont);
        const QFontMetrics emailMetrics(emailFont);
        const QString name = index.data(Qt::DisplayRole).toString();
        const QString email = index.data(CsvImportReviewModel::EmailRole).toString();
        // Name and e-mail are centred as one block with a pixel between them; without an e-mail
        // the name is centred alone.
        const int textHeight = nameMetrics.height() + (email.isEmpty() ? 0 : 1 + emailMetrics.height());
        int y = row.top() + (row.height() - textHeight) / 2;
        painter->setFont(nameFont);
        painter->setPen(wc::ink().current());
        painter->drawText(QRect(x, y, kNameWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          nameMetrics.elidedText(name.isEmpty() ? QStringLiteral("(no name)") : name, Qt::ElideRight, kNameWidth));
        if (!email.isEmpty()) {
            painter->setFont(emailFont);
            painter->setPen(wc::tertiary().current());
            painter->drawText(QRect(x, y + nameMetrics.height() + 1, kNameWidth, emailMetrics.height()),
                              Qt::AlignLeft | Qt::AlignVCenter, emailMetrics.elidedText(email, Qt::ElideRight, kNameWidth));
        }
        x += kNameWidth + 8;

        const QString tag = index.data(CsvImportReviewModel::TagRole).toString();
        if (!tag.isEmpty()) {
            // TagRole carries either the talent type or the organisation, and TalentRole tells
            // which: a talent type gets a plate as wide as its text plus 8, an organisation plain
            // text cut at 120 pixels.
            if (index.data(CsvImportReviewModel::TalentRole).toBool()) {
                const QFont tagFont = monoFont(8);
                const QFontMetrics tagMetrics(tagFont);
                const QString text = tag.toUpper();
                const QRect plate(x, row.top() + (row.height() - tagMetrics.height() - 2) / 2,
                                  tagMetrics.horizontalAdvance(text) + 8, tagMetrics.height() + 2);
                QPainterPath platePath;
                platePath.addRoundedRect(plate, 3, 3);
                painter->fillPath(platePath, wc::tag().current());
                painter->setFont(tagFont);
                painter->setPen(wc::grey().current());
                painter->drawText(plate, Qt::AlignCenter, text);
            } else {
                const QFont orgFont = interFont(10);
                painter->setFont(orgFont);
                painter->setPen(wc::tertiary().current());
                painter->drawText(QRect(x, row.top(), 120, row.height()), Qt::AlignLeft | Qt::AlignVCenter,
                                  QFontMetrics(orgFont).elidedText(tag, Qt::ElideRight, 120));
            }
        }

        // From the right: the note, then the badge before it.
        const int noteRight = row.right() - kSide;
        const QString note = index.data(CsvImportReviewModel::NoteRole).toString();
        const QFont noteFont = monoFont(9);
        // This column is reserved even when the note is empty, so the badges of all rows end at
        // the same place. With a row from 0 and 800 wide, right() is 799, the note starts at 799 -
        // 24 - 240 = 535 and the badge ends 8 pixels before it.
        const QRect noteRect(noteRight - kNoteWidth, row.top() + 2, kNoteWidth, row.height() - 4);
        if (!note.isEmpty()) {
            painter->setFont(noteFont);
            painter->setPen(wc::tertiary().current());
            // Two lines at most; the whole note is the row's tooltip.
            QFontMetrics metrics(noteFont);
            QString shown = note;
            // The note is measured as wrapped text first. When it needs more than two lines it is
            // elided to the length of two, less four average characters, because word wrapping can
            // leave the first line short and would push the rest onto a third.
            if (metrics.boundingRect(noteRect, Qt::TextWordWrap, note).height() > 2 * metrics.height() + 1)
                shown = metrics.elidedText(note, Qt::ElideRight, 2 * kNoteWidth - metrics.averageCharWidth() * 4);
            painter->drawText(noteRect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextWordWrap, shown);
        }
        // The class travels through the model as its raw text; a text that is no known class draws
        // no badge.
        const auto classification =
            ImportRowClassification::fromRawValue(index.data(CsvImportReviewModel::ClassRole).toString());
        if (classification) {
            const csv_wizard::ClassLook look = csv_wizard::lookOf(*classification);
            const QFont badgeFont = monoFont(8, FontWeight::Bold);
            const QFontMetrics badgeMetrics(badgeFont);
            const int width = badgeMetrics.horizontalAdvance(look.badge) + 12;
            const QRect badge(noteRect.left() - 8 - width, row.top() + (row.height() - badgeMetrics.height() - 4) / 2, width,
                              badgeMetrics.height() + 4);
            QPainterPath badgePath;
            badgePath.addRoundedRect(badge, 4, 4);
            painter->fillPath(badgePath, look.color.atOpacity(0.12).current());
            painter->setFont(badgeFont);
            painter->setPen(look.color.current());
            painter->drawText(badge, Qt::AlignCenter, look.badge);
        }
        painter->restore();
    }

    // Replaces the base handling, which would look for the style's own check box rather than the
    // one painted here. Returning false leaves the event to the view.
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        // Invalid rows lack this flag, so neither a click nor a key can tick them.
        if (!(index.flags() & Qt::ItemIsUserCheckable))
            return false;
        bool toggle = false;
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // The click counts on release and within 4 pixels round the box, which makes the 14
            // pixel box a target 22 pixels wide and high. A click elsewhere in the row leaves the
            // tick alone.
            toggle = mouse->button() == Qt::LeftButton && boxRect(option.rect).adjusted(-4, -4, 4, 4).contains(mouse->position().toPoint());
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            toggle = key == Qt::Key_Space || key == Qt::Key_Select;
        }
        if (!toggle)
            return false;
        const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        return model->setData(index, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }
};

} // namespace

// The first sync() fills the snapshot, so a view attached afterwards starts with the right row
// count.
CsvImportReviewModel::CsvImportReviewModel(DirectoryState &store, QObject *parent)
    : QAbstractListModel(parent)
    , m_store(&store)
{
    sync();
}

// Counts the snapshot and not the store's previews: the store may change before sync() runs, and a
// view must not see the count move outside a model reset. A valid parent has no rows because the
// list is flat.
int CsvImportReviewModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

// Takes the parts that sync() compares: id, tick, class and note. The note is kept as a hash
// rather than as text, with 0 for a row without one.
CsvImportReviewModel::Shown CsvImportReviewModel::shownOf(const ImportRowPreview &preview)
{
    const std::optional<QString> note = noteOf(preview);
    return {preview.id, preview.include, int(preview.classification.value()), note ? qHash(*note) + 1 : 0};
}

QVariant CsvImportReviewModel::data(const QModelIndex &index, int role) const
{
    // Both sizes are checked because the store and the snapshot can differ until the next sync();
    // a row missing from either gives an empty value.
    if (!m_store || !index.isValid() || index.row() >= m_store->importPreviews().size() || index.row() >= m_shown.size())
        return {};
    const ImportRowPreview &preview = m_store->importPreviews().at(index.row());
    const auto &fields = preview.row.fields;
    // A talent type that is present but empty counts as none, and the row then shows its
    // organisation.
    const bool talent = fields.talentType && !fields.talentType->isEmpty();
    switch (role) {
    case Qt::DisplayRole:
        return preview.row.fullName();
    case EmailRole:
        return fields.primaryEmail.value_or(QString());
    case TagRole:
        return talent ? talentTypeText(*fields.talentType) : fields.organization.value_or(QString());
    case TalentRole:
        return talent;
    case ClassRole:
        return preview.classification.rawValue();
    case NoteRole:
    case Qt::ToolTipRole:
        return noteOf(preview).value_or(QString());
    case InvalidRole:
        return preview.classification == ImportRowClassification::invalid;
    case Qt::CheckStateRole:
        return preview.include ? Qt::Checked : Qt::Unchecked;
    // The painted row as one spoken line. A row without name, e-mail or note reads as "(no name)",
    // its badge text and "not ticked", joined by commas.
    case Qt::AccessibleTextRole: {
        QStringList parts{preview.row.fullName().isEmpty() ? QStringLiteral("(no name)") : preview.row.fullName()};
        if (fields.primaryEmail && !fields.primaryEmail->isEmpty())
            parts.append(*fields.primaryEmail);
        parts.append(csv_wizard::lookOf(preview.classification).badge);
        if (const std::optional<QString> note = noteOf(preview))
            parts.append(*note);
        parts.append(preview.include ? QStringLiteral("ticked") : QStringLiteral("not ticked"));
        return parts.join(QStringLiteral(", "));
    }
    default:
        return {};
    }
}

// Accepts a change of the tick and nothing else, and refuses invalid rows through flags(),
// whichever caller asks.
bool CsvImportReviewModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !m_store || !index.isValid() || index.row() >= m_store->importPreviews().size()
        || !(flags(index) & Qt::ItemIsUserCheckable))
        return false;
    // The id is copied out before the store is called, so no reference into the previews is held
    // while the store changes them.
    const QUuid id = m_store->importPreviews().at(index.row()).id;
    m_store->setImportInclude(id, value.toInt() == Qt::Checked);
    // dataChanged comes from here, once the comparison finds the new tick; setData does not emit
    // it itself.
    sync();
    return true;
}

Qt::ItemFlags CsvImportReviewModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || !m_store || index.row() >= m_store->importPreviews().size())
        return Qt::NoItemFlags;
    const bool invalid = m_store->importPreviews().at(index.row()).classification == ImportRowClassification::invalid;
    // The checkable flag is the one gate for ticking: both the delegate and setData() ask for it.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | (invalid ? Qt::NoItemFlags : Qt::ItemIsUserCheckable);
}

// Brings the snapshot in line with the store and tells the views as little as needed. The same ids
// in the same order give dataChanged for the rows that differ, which keeps the scroll position and
// the current row; any other list is a full reset.
void CsvImportReviewModel::sync()
{
    // Stands in once the store is gone, which empties the model.
    const QList<ImportRowPreview> empty;
    const QList<ImportRowPreview> &previews = m_store ? m_store->importPreviews() : empty;
    bool sameRows = previews.size() == m_shown.size();
    for (qsizetype i = 0; sameRows && i < previews.size(); ++i)
        sameRows = previews.at(i).id == m_shown.at(i).id;
    if (!sameRows) {
        beginResetModel();
        m_shown.clear();
        m_shown.reserve(previews.size());
        for (const ImportRowPreview &preview : previews)
            m_shown.append(shownOf(preview));
        // The version tells the page that the class counts may be out of date. It rises on a reset
        // or a changed class but not on a tick, so ticking a row does not rebuild the counts.
        ++m_classesVersion;
        endResetModel();
        return;
    }
    for (qsizetype i = 0; i < previews.size(); ++i) {
        const Shown now = shownOf(previews.at(i));
        Shown &was = m_shown[i];
        if (now.include == was.include && now.classification == was.classification && now.notes == was.notes)
            continue;
        if (now.classification != was.classification)
            ++m_classesVersion;
        // Stored before the signal, so a slot that comes back into the model finds this row
        // already settled.
        was = now;
        emit dataChanged(index(int(i)), index(int(i)));
    }
}

// Builds the busy, failed and review views together in one column; sync() decides which is
// visible. The wizard is kept by reference and must outlive the page, and its store must exist
// here because the model is made from it.
CsvImportReviewPage::CsvImportReviewPage(CsvImportWizardModel &wizard, QWidget *parent)
    : QWidget(parent)
    , m_wizard(wizard)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QProgressBar *bar = busyBar(this);
    bar->setFixedWidth(200);
    m_classifying =
        busyPage(bar, themedLabel(QStringLiteral("Classifying rows..."), interFont(12), wc::ink(), this), this);
    layout->addWidget(m_classifying);

    // The check could not be made: no row was classified, and the operator can ask again.
    m_failed = new QWidget(this);
    m_failed->setObjectName(QStringLiteral("checkFailed"));
    auto *failed = new QVBoxLayout(m_failed);
    failed->setContentsMargins(48, 24, 48, 24);
    failed->setSpacing(16);
    failed->addStretch(1);
    m_failedText = themedLabel(QString(), interFont(12), wc::amber(), m_failed, QStringLiteral("checkFailedText"));
    m_failedText->setWordWrap(true);
    m_failedText->setAlignment(Qt::AlignCenter);
    failed->addWidget(m_failedText);
    auto *retry = new OrvoSecondaryButton(QStringLiteral("[ TRY AGAIN ]"), m_failed);
    retry->setObjectName(QStringLiteral("retryCheck"));
    connect(retry, &QAbstractButton::clicked, this, [this] { m_wizard.retryClassification(); });
    m_retry = retry;
    failed->addWidget(retry, 0, Qt::AlignHCenter);
    failed->addStretch(1);
    layout->addWidget(m_failed);

    m_review = new QWidget(this);
    auto *review = new QVBoxLayout(m_review);
    review->setContentsMargins(0, 0, 0, 0);
    review->setSpacing(0);
    m_notice = themedLabel(QString(), interFont(11), wc::amber(), m_review, QStringLiteral("reviewNotice"));
    m_notice->setWordWrap(true);
    m_notice->setContentsMargins(kSide, 10, kSide, 0);
    review->addWidget(m_notice);
    m_counts = new QWidget(m_review);
    auto *counts = new QHBoxLayout(m_counts);
    counts->setContentsMargins(kSide, 10, kSide, 10);
    counts->setSpacing(16);
    review->addWidget(m_counts);
    review->addWidget(themedDivider(m_review));
    m_list = new QListView(m_review);
    m_list->setObjectName(QStringLiteral("reviewRows"));
    m_list->setAccessibleName(QStringLiteral("Rows to import"));
    m_list->setFrameShape(QFrame::NoFrame);
    // Every row is as tall as the next: the list lays out 50,000 rows without measuring them.
    m_list->setUniformItemSizes(true);
    // The ticks are the choice, so there is no selection. The current row still moves with the
    // keyboard, shown by the delegate's focus wash, and Space ticks it.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::StrongFocus);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setThemedBackground(m_list->viewport(), wc::sheet());
    m_model = new CsvImportReviewModel(*wizard.store(), this);
    m_list->setModel(m_model);
    // A view does not own its delegate, so the list is made its parent to free it.
    m_list->setItemDelegate(new ReviewRowDelegate(m_list));
    review->addWidget(m_list, 1);
    layout->addWidget(m_review, 1);
}

// In the coordinates of the list's viewport, so it moves as the list scrolls.
QRect CsvImportReviewPage::tickRect(int row) const
{
    return boxRect(m_list->visualRect(m_model->index(row)));
}

void CsvImportReviewPage::sync()
{
    DirectoryState *store = m_wizard.store();
    if (!store)
        return;
    const bool classifying = store->importClassifying();
    // An error means failure when there is nothing to review. With rows present the same error
    // becomes the notice above them, and no rows without an error leaves an empty review.
    const bool failed = !classifying && store->importPreviews().isEmpty() && store->importError().has_value();
    m_classifying->setVisible(classifying);
    m_failed->setVisible(failed);
    m_review->setVisible(!classifying && !failed);
    m_failedText->setText(store->importError().value_or(QString()));
    m_notice->setText(store->importError().value_or(QString()));
    m_notice->setVisible(!failed && store->importError().has_value());
    m_model->sync();
    // Comes after the model's sync(), which may have raised the version. Inequality is enough: ten
    // changed classes raise it by ten but rebuild the counts once.
    if (m_model->classesVersion() != m_countsShown)
        rebuildCounts();
}

// Makes the chips anew from the store's previews. The store is used unchecked because sync() has
// already returned if it was gone.
void CsvImportReviewPage::rebuildCounts()
{
    m_countsShown = m_model->classesVersion();
    auto *counts = static_cast<QHBoxLayout *>(m_counts->layout());
    // Takes out the old chips and the closing stretch, which is why the stretch is added again at
    // the end.
    csv_wizard::clearLayout(counts);
    const QList<ImportRowPreview> &previews = m_wizard.store()->importPreviews();
    QHash<int, qsizetype> byClass;
    for (const ImportRowPreview &preview : previews)
        ++byClass[int(preview.classification.value())];
    // Every class is counted, ticked or not, also at 0.
    for (const ImportRowClassification classification : ImportRowClassification::allCases()) {
        const csv_wizard::ClassLook look = csv_wizard::lookOf(classification);
        auto *chip = new QWidget(m_counts);
        chip->setObjectName(QStringLiteral("count:") + classification.rawValue());
        auto *chipRow = new QHBoxLayout(chip);
        chipRow->setContentsMargins(0, 0, 0, 0);
        chipRow->setSpacing(4);
        auto *dot = new csv_wizard::PlateLabel(QString(), monoFont(1), look.color, look.color, 3.5, chip);
        dot->setContentsMargins(0, 0, 0, 0);
        dot->setFixedSize(7, 7);
        chipRow->addWidget(dot);
        // QHash::value gives 0 for a class that no row has, so with three rows, two of them
        // invalid, the invalid chip reads 2 and a class without rows reads 0.
        chipRow->addWidget(themedLabel(QString::number(byClass.value(int(classification.value()))),
                                       monoFont(11, FontWeight::Bold), wc::ink(), chip, QStringLiteral("count")));
        chipRow->addWidget(themedLabel(look.count, interFont(10), wc::grey(), chip));
        counts->addWidget(chip);
    }
    // Takes up the spare width, so the chips stay together at the left.
    counts->addStretch(1);
}

} // namespace orvo
