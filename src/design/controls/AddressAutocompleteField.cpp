/*
 * Offers place suggestions under a line edit and replaces the typed text with the looked-up
 * address of the row that is clicked. A text change starts a search in the maps service, whose
 * changed signal leads to syncList(), the one place that fills the list and decides whether it
 * shows. A click runs through pickRow() and pick() into an asynchronous lookup, and applyLookup()
 * writes the answer back if it still applies. Flags and a serial number keep the field's own
 * writes from searching and late answers from overwriting newer input.
 */
#include "design/controls/AddressAutocompleteField.h"

#include "design/kit/FieldText.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"
#include "maps/OrvoMapsService.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

namespace orvo {

namespace {

// With font heights of, say, 15 and 12, a row with both texts is 6 + 15 + 1 + 12 + 6 = 40 pixels
// high, and one without a secondary text 27.
constexpr int kMapsRowPadX = 8;
constexpr int kMapsRowPadY = 6;
constexpr int kMapsLineGap = 1;

// The parameters are taken by value because they must live in the coroutine's frame across the
// wait. When the service is already gone, done still runs with an empty result, so the field can
// finish its count of running lookups.
QCoro::Task<void> mapsLookup(QPointer<OrvoMapsService> maps, QPointer<AddressAutocompleteField> field,
                             std::function<void(std::optional<OrvoVerifiedAddress>)> done, QString placeId)
{
    std::optional<OrvoVerifiedAddress> verified;
    if (maps) {
        QCoro::Task<std::optional<OrvoVerifiedAddress>> call = maps->fetchPlaceDetails(placeId);
        verified = co_await std::move(call);
    }
    // Checked after the wait, since the field may have been destroyed while the lookup ran.
    if (field)
        done(std::move(verified));
}

} // namespace

// --- AddressSuggestionList ---

AddressSuggestionList::AddressSuggestionList(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("addressSuggestions"));
    // A click on a row must not take the focus from the text field.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    // The fixed vertical policy holds the list at exactly the height sizeHint() gives for its
    // rows.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    repaintOnThemeChange(this);
}

void AddressSuggestionList::setPredictions(QList<OrvoPlacePrediction> predictions)
{
    if (predictions == m_predictions)
        return;
    m_predictions = std::move(predictions);
    // The height depends on the rows, so the layout has to ask for the size hint again.
    updateGeometry();
    update();
}

int AddressSuggestionList::rowHeight(int row) const
{
    const int primary = QFontMetrics(interFont(12)).height();
    const int secondary = m_predictions.at(row).secondaryText.isEmpty()
        ? 0
        : kMapsLineGap + QFontMetrics(interFont(10)).height();
    return kMapsRowPadY * 2 + primary + secondary;
}

// Each earlier row adds its height plus one pixel for the divider: rows of 40 start at 0, 41 and
// 82. The row must exist, as rowHeight() reads its prediction.
QRect AddressSuggestionList::rowRect(int row) const
{
    int top = 0;
    for (int i = 0; i < row; ++i)
        top += rowHeight(i) + 1;
    return QRect(0, top, width(), rowHeight(row));
}

QSize AddressSuggestionList::sizeHint() const
{
    // Dividers stand only between rows, so three rows of 40 need 122 pixels; an empty list needs
    // none.
    int height = 0;
    for (int i = 0; i < m_predictions.size(); ++i)
        height += rowHeight(i) + (i + 1 < m_predictions.size() ? 1 : 0);
    return QSize(200, height);
}

void AddressSuggestionList::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset puts the one-pixel border on pixel centres, so it is drawn sharp and
    // stays inside the widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    painter.fillPath(shape, palette::surfaceRaised());
    // Clipped so that the dividers, drawn over the full width, do not stick out at the rounded
    // corners.
    painter.setClipPath(shape);
    const QColor primaryInk = palette::textPrimary();
    const QColor secondaryInk = palette::textSecondary();
    QColor divider = palette::border();
    divider.setAlphaF(0.4);
    for (int row = 0; row < m_predictions.size(); ++row) {
        const OrvoPlacePrediction &item = m_predictions.at(row);
        const QRect area = rowRect(row).adjusted(kMapsRowPadX, kMapsRowPadY, -kMapsRowPadX, -kMapsRowPadY);
        const QFont primaryFont = interFont(12);
        const QFontMetrics primaryMetrics(primaryFont);
        painter.setFont(primaryFont);
        painter.setPen(primaryInk);
        painter.drawText(QRect(area.left(), area.top(), area.width(), primaryMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         primaryMetrics.elidedText(item.primaryText, Qt::ElideRight, area.width()));
        if (!item.secondaryText.isEmpty()) {
            const QFont secondaryFont = interFont(10);
            const QFontMetrics secondaryMetrics(secondaryFont);
            painter.setFont(secondaryFont);
            painter.setPen(secondaryInk);
            painter.drawText(QRect(area.left(), area.top() + primaryMetrics.height() + kMapsLineGap, area.width(),
                                   secondaryMetrics.height()),
                             Qt::AlignLeft | Qt::AlignVCenter,
                             secondaryMetrics.elidedText(item.secondaryText, Qt::ElideRight, area.width()));
        }
        if (row + 1 < m_predictions.size()) {
            // bottom() is the last pixel inside the row, so the divider takes the gap rowRect()
            // leaves: a row from 0 to 39 has it at 40.
            const int y = rowRect(row).bottom() + 1;
            painter.fillRect(QRect(0, y, width(), 1), divider);
        }
    }
    // The clip has to go before the border is drawn, or it would cut off the outer half of the
    // stroke.
    painter.setClipping(false);
    QColor border = palette::border();
    border.setAlphaF(0.7);
    painter.setPen(QPen(border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
}

void AddressSuggestionList::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A release on a divider lies in no row and does nothing. The loop ends right after the
    // signal, because a listener may replace the predictions while handling it.
    for (int row = 0; row < m_predictions.size(); ++row) {
        if (rowRect(row).contains(event->position().toPoint())) {
            emit rowClicked(row);
            return;
        }
    }
}

// --- AddressAutocompleteField ---

AddressAutocompleteField::AddressAutocompleteField(QString placeholder, QWidget *parent, OrvoMapsService *maps)
    : QWidget(parent)
    , m_maps(maps ? maps : new OrvoMapsService(std::nullopt, this))
{
    // Takes ownership of a service passed in by the caller; the one created here already has this
    // parent.
    m_maps->setParent(this);
    setObjectName(QStringLiteral("addressAutocomplete"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("addressText"));
    m_edit->setPlaceholderText(placeholder);
    m_edit->setFont(interFont(13));
    m_edit->installEventFilter(this);
    column->addWidget(m_edit);
    m_list = new AddressSuggestionList(this);
    m_list->hide();
    column->addWidget(m_list);

    connect(m_edit, &QLineEdit::textChanged, this, &AddressAutocompleteField::textChanged);
    connect(m_maps, &OrvoMapsService::changed, this, &AddressAutocompleteField::syncList);
    connect(m_list, &AddressSuggestionList::rowClicked, this, &AddressAutocompleteField::pickRow);
}

AddressAutocompleteField::~AddressAutocompleteField() = default;

QString AddressAutocompleteField::address() const
{
    return m_edit->text();
}

void AddressAutocompleteField::setAddress(const QString &address)
{
    // Stops an owner that hands the text from addressEdited straight back from setting it again.
    if (address == m_edit->text())
        return;
    showFieldText(*m_edit, address);
}

void AddressAutocompleteField::setCity(const QString &city)
{
    if (city == m_city)
        return;
    m_city = city;
    emit cityChanged(m_city);
}

bool AddressAutocompleteField::suggestionsVisible() const
{
    // Reads the flag set by setVisible() in syncList(), so a hidden ancestor does not change the
    // answer.
    return !m_list->isHidden();
}

void AddressAutocompleteField::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_shownOnce = true;
}

bool AddressAutocompleteField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::FocusOut) {
        // The list goes with the focus and stays away until the text changes.
        m_showSuggestions = false;
        syncList();
    } else if (watched == m_edit && event->type() == QEvent::FocusIn) {
        // Shows a list only if the text changed while the edit had no focus, since losing the
        // focus cleared the flag.
        syncList();
    }
    return QWidget::eventFilter(watched, event);
}

void AddressAutocompleteField::textChanged(const QString &text)
{
    // Sent before the checks below, so the owner also hears of changes that start no search.
    emit addressEdited(text);
    if (m_suppressNextSearch) {
        m_suppressNextSearch = false;
        return;
    }
    // A value given before the field was shown is not a search.
    if (!m_shownOnce)
        return;
    m_showSuggestions = true;
    m_maps->search(text);
    syncList();
}

void AddressAutocompleteField::syncList()
{
    if (!m_maps)
        return;
    // Filled before the list is shown, so it appears with the right rows and height.
    m_list->setPredictions(m_maps->predictions());
    const bool show = m_showSuggestions && m_edit->hasFocus() && !m_maps->predictions().isEmpty();
    m_list->setVisible(show);
}

void AddressAutocompleteField::pickRow(int row)
{
    const QList<OrvoPlacePrediction> rows = m_list->predictions();
    if (row < 0 || row >= rows.size())
        return;
    // A copy: the pick empties the list the row came from.
    pick(rows.at(row));
}

void AddressAutocompleteField::pick(OrvoPlacePrediction prediction)
{
    // Cleared first, so a changed signal from the service during the next calls cannot bring the
    // list back.
    m_showSuggestions = false;
    m_maps->clearPredictions();
    m_maps->cancelPendingSearch();
    syncList();
    // Identifies this pick: if a second pick gets serial 2 while lookup 1 is running, the answer
    // carrying 1 no longer matches and is dropped.
    const quint64 serial = ++m_pickSerial;
    const QString addressAtPick = m_edit->text();
    // Counted before the lookup starts, because a QCoro task begins at once and may reach
    // applyLookup() before this function returns.
    ++m_lookupsRunning;
    QPointer<AddressAutocompleteField> self(this);
    auto done = [self, serial, addressAtPick, prediction](std::optional<OrvoVerifiedAddress> verified) {
        if (self)
            self->applyLookup(serial, addressAtPick, prediction, std::move(verified));
    };
    QCoro::connect(mapsLookup(m_maps, self, std::move(done), prediction.placeId), this, [] {});
}

void AddressAutocompleteField::applyLookup(quint64 pickSerial, QString addressAtPick, OrvoPlacePrediction prediction,
                                           std::optional<OrvoVerifiedAddress> verified)
{
    // Counted down before any return, so dropped and failed answers also end isLookingUp().
    --m_lookupsRunning;
    // Only the latest pick, and only while the text is what it was then:
    // the operator's typing since the pick wins over a late answer.
    if (pickSerial != m_pickSerial || m_edit->text() != addressAtPick)
        return;
    // Without a verified address the suggestion's primary text is still written, but the city
    // stays as it was and addressSelected is not emitted.
    if (!verified) {
        writeAddress(prediction.primaryText);
        return;
    }
    writeAddress(verified->formattedAddress.isEmpty() ? prediction.primaryText : verified->formattedAddress);
    // An address without a city keeps the city already there.
    if (!verified->city.isEmpty())
        setCity(verified->city);
    emit addressSelected(*verified);
}

void AddressAutocompleteField::writeAddress(const QString &text)
{
    // Needed before the flag is set: writing an equal text emits no textChanged, so the flag would
    // stay on and swallow the search for the operator's next keystroke.
    if (text == m_edit->text())
        return;
    // The field's own write starts no search.
    m_suppressNextSearch = true;
    showFieldText(*m_edit, text);
}

} // namespace orvo
