/*
 * Shows one loan as a card: title and status, dates and delivery, exceptions, a row for each unit,
 * the movement choices and the history. The constructor lays out the fixed frame, then showLoan
 * fills it from the record and sync adds what depends on the desk: ticks, pictures, enabled states
 * and choices. Later records come in through follow, which remakes only the parts that differ or
 * answers false when the card cannot take the record. A remade row has neither tick nor picture
 * until sync runs, so follow has to come before sync. Presses change SamplesState only, and the
 * result is seen at the next sync.
 */
#include "samples/views/loans/SamplesLoanDetail.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ActionText.h"
#include "design/kit/RetiredWidget.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WrappingLabel.h"
#include "design/layout/FlowLayout.h"
#include "design/surfaces/OrvoSelectableRowModifier.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "platform/json/UuidText.h"
#include "samples/SamplesState.h"
#include "samples/records/SamplesLabels.h"
#include "samples/records/SamplesLoans.h"
#include "samples/views/areas/SamplesAreaParts.h"
#include "samples/views/areas/SamplesAreaWidgets.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <utility>

namespace orvo {

using samples_area::label;
using samples_painting::PillTone;

namespace {

// One unit gives "1 physical unit"; every other count, zero included, takes the plural.
QString unitsLine(qsizetype n)
{
    return QString::number(n) + QStringLiteral(" physical unit") + (n == 1 ? QString() : QStringLiteral("s"));
}

QString daysLine(const std::optional<QString> &from, const std::optional<QString> &to)
{
    return samplesDayLabel(from) + QStringLiteral(" – ") + samplesDayLabel(to);
}

// The pill of a loan: muted once closed, amber while exceptions stand, else green.
PillTone loanTone(const SamplesLoan &loan)
{
    // Tested first, so a closed loan stays neutral whatever its incidents or return day.
    if (loan.status == QLatin1String("closed"))
        return PillTone::neutral;
    // The test is whether the loan has incidents at all, not whether they are open, so one closed
    // incident still gives the attention tone. A loan without incidents gets it too once it is
    // overdue by the local date.
    return loan.incidents.isEmpty() && !samplesLoanOverdue(loan, QDate::currentDate()) ? PillTone::positive
                                                                                      : PillTone::attention;
}

// The piece's picture: the stock unit of the same id names the piece whose
// thumbnail the desk holds.
void showThumbnail(samples_area::PictureWell &well, const SamplesState &state, const QUuid &unitId)
{
    // The loan's unit is matched by unit id, and the thumbnail is then looked up by piece id,
    // which the stock row supplies. This walk therefore depends on the stock that has been loaded
    // so far.
    const std::optional<QList<SamplesStockUnit>> &stock = state.stock().value();
    if (stock) {
        for (const SamplesStockUnit &row : *stock) {
            if (row.unitId != unitId)
                continue;
            // A piece with no thumbnail entry is treated as missing, so the well still gets a
            // message to show.
            const SamplesImageState image = state.thumbnails().value(row.pieceId, SamplesImageState::missing());
            well.setPicture(state.thumbnailPicture(row.pieceId), samples_painting::imageMessage(image));
            return;
        }
    }
    // Reached when no stock is loaded or the unit is not in it. Setting the empty picture also
    // clears one the well held before.
    well.setPicture({}, samples_painting::imageMessage(SamplesImageState::missing()));
}

QString actorLine(const SamplesState &state, const QString &kind, const std::optional<QUuid> &user,
                  const std::optional<QString> &at)
{
    return state.movementActorLabel(kind, user) + QStringLiteral(" · recorded ") + samplesTimeLabel(at);
}

// What has been recorded on the loan: its manifests, then its movements, in
// the server's order.
QWidget *history(const SamplesState &state, const SamplesLoan &loan, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("loanHistory"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    column->addWidget(label(QStringLiteral("MOVEMENT HISTORY"), withTracking(monoFont(9), 0.5),
                            palette::Name::textSecondary, box));
    // Shown only when both lists are empty. A loan with a manifest but no movement yet lists the
    // manifest instead.
    if (loan.manifests.isEmpty() && loan.movements.isEmpty())
        column->addWidget(label(QStringLiteral("No movement has been recorded on this loan."), interFont(12),
                                palette::Name::textPrimary, box, QStringLiteral("noHistory")));
    // Adds one entry with its title and a divider. The actor and observed lines are left out
    // altogether when their value is absent, so an entry has no blank gaps.
    const auto entry = [&](const QString &name, const QString &title, const std::optional<QString> &who,
                           const std::optional<QString> &observed) {
        auto *row = new QWidget(box);
        row->setObjectName(name);
        auto *lines = new QVBoxLayout(row);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(5);
        lines->addWidget(label(title, interFont(12, FontWeight::Bold), palette::Name::textPrimary, row,
                               QStringLiteral("historyTitle")));
        if (who)
            lines->addWidget(label(*who, interFont(11), palette::Name::textPrimary, row, QStringLiteral("historyActor")));
        if (observed)
            lines->addWidget(label(QStringLiteral("Observed ") + samplesTimeLabel(observed) + QLatin1Char('.'),
                                   interFont(11), palette::Name::textSecondary, row, QStringLiteral("historyObserved")));
        lines->addWidget(themedDivider(row));
        column->addWidget(row);
    };
    for (const SamplesManifest &manifest : loan.manifests) {
        // A manifest names an actor only once it has been confirmed. Until then its entry has the
        // title and, if known, the time observed.
        const std::optional<QString> who
            = manifest.confirmedAt
                  ? std::optional(actorLine(state, QStringLiteral("operator"), manifest.confirmedBy, manifest.confirmedAt))
                  : std::nullopt;
        entry(QStringLiteral("historyManifest"),
              samplesStatusLabel(manifest.kind) + QStringLiteral(" manifest · ") + samplesStatusLabel(manifest.status),
              who, manifest.observedAt);
    }
    for (const SamplesMovementRecord &movement : loan.movements) {
        // This word stays when the moved unit is not on the loan or has no name, so the title
        // never starts with an empty part.
        QString unit = QStringLiteral("Unit");
        for (const SamplesLoanUnit &held : loan.units) {
            if (held.unitId == movement.unitId && held.pieceName && !held.pieceName->isEmpty())
                unit = *held.pieceName;
        }
        entry(QStringLiteral("historyRow"), unit + QStringLiteral(" · ") + samplesStatusLabel(movement.kind),
              actorLine(state, movement.actorKind, movement.actorUserId, movement.acceptedAt), movement.observedAt);
    }
    return box;
}

} // namespace

// Lays out a whole row of labels inside a button, so a press anywhere on it counts as one. Missing
// values are replaced by words or by nothing, never by an error: no piece name gives "Piece" and
// no size gives "No size". The mark and the selection look exist only on a selectable row.
SamplesLoanUnitRow::SamplesLoanUnitRow(const SamplesLoanUnit &unit, bool selectable, QWidget *parent)
    : QAbstractButton(parent)
    , m_unitId(unit.unitId)
    , m_selectable(selectable)
{
    setObjectName(QStringLiteral("loanUnit"));
    setProperty("unitId", uuidText(unit.unitId));
    const QString piece = unit.pieceName.value_or(QStringLiteral("Piece"));
    const QString size = unit.size.value_or(QStringLiteral("No size"));
    // The button's own text is never painted, as paintEvent draws nothing. What the operator reads
    // are the labels added below.
    setText(plainActionText(piece + QStringLiteral(" · ") + size + QStringLiteral(" · ")
                                  + samplesStatusLabel(unit.phase)));
    setAccessibleName(piece + QStringLiteral(" · ") + size + QStringLiteral(" · ") + samplesStatusLabel(unit.phase));
    // Units of a closed loan are left out of the Tab order, since pressing them does nothing.
    setFocusPolicy(selectable ? Qt::StrongFocus : Qt::NoFocus);
    // As wide as its column, however long the piece's name: its texts wrap.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(14);
    m_picture = new samples_area::PictureWell(70, 70, this);
    m_picture->setObjectName(QStringLiteral("unitThumbnail"));
    row->addWidget(m_picture, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(label(piece, interFont(13, FontWeight::Bold), palette::Name::textPrimary, this,
                           QStringLiteral("unitPiece")));
    texts->addWidget(label(unit.brandName.value_or(QString()) + QStringLiteral(" · ") + size + QStringLiteral(" · ")
                               + samplesStatusLabel(unit.phase),
                           interFont(12), palette::Name::textPrimary, this, QStringLiteral("unitFacts")));
    texts->addWidget(label(daysLine(unit.collectOn, unit.returnOn), interFont(11), palette::Name::textSecondary, this,
                           QStringLiteral("unitDays")));
    if (unit.phase == QLatin1String("exception"))
        texts->addWidget(label(QStringLiteral("Held. This unit is not back in stock."), interFont(12),
                               palette::Name::warning, this, QStringLiteral("unitHeld")));
    texts->addStretch(1);
    row->addLayout(texts, 1);
    if (selectable) {
        m_mark = themedLabel(QStringLiteral("SELECT"), monoFont(9), palette::entry(palette::Name::textSecondary), this,
                             QStringLiteral("unitMark"));
        // As wide as its longer word: ticking the unit never moves it from under the pointer.
        m_mark->setMinimumWidth(m_mark->fontMetrics().horizontalAdvance(QStringLiteral("SELECTED")) + 2);
        m_mark->setAlignment(Qt::AlignRight | Qt::AlignTop);
        row->addWidget(m_mark, 0, Qt::AlignTop);
        m_look = new OrvoSelectableRowModifier(this, false);
    }
}

// Takes the tick from outside and emits nothing, so sync can call it on every pass without
// starting another change.
void SamplesLoanUnitRow::setSelected(bool selected)
{
    m_selected = selected;
    // Both the mark and the look are absent on a row that is not selectable, hence the tests.
    if (m_mark)
        m_mark->setText(selected ? QStringLiteral("SELECTED") : QStringLiteral("SELECT"));
    if (m_look)
        m_look->setSelected(selected);
}

// QAbstractButton asks this for mouse presses, and false keeps the row from going down or emitting
// clicked. The row of a closed loan can thus stay enabled, without a disabled look, and still not
// react.
bool SamplesLoanUnitRow::hitButton(const QPoint &position) const
{
    // A closed loan's unit is content only.
    return m_selectable && QAbstractButton::hitButton(position);
}

// QAbstractButton leaves paintEvent pure virtual, so the class needs this body although it draws
// nothing.
void SamplesLoanUnitRow::paintEvent(QPaintEvent *)
{
    // The row is its content; the selectable look paints behind it.
}

SamplesLoanDetail::SamplesLoanDetail(SamplesState &state, SamplesLoan loan, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_loan(std::move(loan))
{
    setObjectName(QStringLiteral("loanDetail"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(26, 26, 26, 26);
    auto *card = new QWidget(this);
    card->setObjectName(QStringLiteral("loanCard"));
    setThemedPlate(card, ThemedPlate{palette::entry(palette::Name::surface), palette::entry(palette::Name::border), 11});
    outer->addWidget(card);
    outer->addStretch(1);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(26, 26, 26, 26);
    column->setSpacing(24);

    auto *header = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->setSpacing(9);
    titles->addWidget(label(QStringLiteral("AGREED LOAN"), withTracking(monoFont(10), 0.8), palette::Name::textSecondary,
                            card, QStringLiteral("loanKicker")));
    // A brief is data: two lines at most, cut with "…", keep the facts and
    // units in view; its tooltip holds the whole of it.
    auto *title = new WrappingLabel({}, withTracking(interFont(24, FontWeight::Bold), -0.6),
                                    palette::entry(palette::Name::textPrimary), card, QStringLiteral("loanTitle"));
    title->setMaximumLines(2);
    m_title = title;
    titles->addWidget(m_title);
    m_unitCount = label({}, interFont(12), palette::Name::textSecondary, card, QStringLiteral("loanUnitCount"));
    titles->addWidget(m_unitCount);
    header->addLayout(titles, 1);
    m_pill = new samples_area::StatusPill(QString(), PillTone::neutral, card);
    header->addWidget(m_pill, 0, Qt::AlignTop);
    column->addLayout(header);

    auto *facts = new QHBoxLayout;
    facts->setSpacing(20);
    const auto fact = [&](const QString &title) {
        QWidget *box = samples_area::fact(title, {}, card);
        // Equal shares: a long delivery note wraps in its own, beside whole dates.
        facts->addWidget(box, 1);
        // Finds the value label by its object name. showLoan writes through the three pointers
        // without a test, so samples_area::fact must go on naming that label "factValue".
        return box->findChild<QLabel *>(QStringLiteral("factValue"));
    };
    m_collect = fact(QStringLiteral("Collect"));
    m_returnBy = fact(QStringLiteral("Return by"));
    m_delivery = fact(QStringLiteral("Delivery"));
    column->addLayout(facts);
    column->addWidget(themedDivider(card));

    m_exceptions = new QWidget(card);
    m_exceptions->hide();
    column->addWidget(m_exceptions);
    m_units = new QWidget(card);
    m_unitsLayout = new QVBoxLayout(m_units);
    m_unitsLayout->setContentsMargins(0, 0, 0, 0);
    m_unitsLayout->setSpacing(4);
    column->addWidget(m_units);

    // For a closed loan neither the choices nor the hold line is made. Their null pointers are
    // what sync and rebuildChoices test, and this is why follow refuses a record that opens or
    // closes the loan.
    if (!closed()) {
        column->addWidget(label(QStringLiteral("Select the units that are physically moving. Receiving a return keeps "
                                               "it out of stock until inspection."),
                                interFont(12), palette::Name::textSecondary, card, QStringLiteral("loanInstruction")));
        m_choices = new QWidget(card);
        m_choices->setObjectName(QStringLiteral("movementChoices"));
        m_choicesLayout = new QVBoxLayout(m_choices);
        m_choicesLayout->setContentsMargins(0, 0, 0, 0);
        column->addWidget(m_choices);
        // While the desk holds work the sidebar is off; the page says why,
        // below the choices so none moves from under the pointer.
        m_holdReason = label({}, interFont(12), palette::Name::warning, card, QStringLiteral("loanHoldReason"));
        m_holdReason->hide();
        column->addWidget(m_holdReason);
    }
    m_history = new QWidget(card);
    column->addWidget(m_history);
    m_column = column;
    // The order matters: m_column has to be set for the swaps in showLoan, and sync walks the rows
    // that showLoan makes.
    showLoan(nullptr);
    sync(std::nullopt);
}

// False means the card was left untouched and cannot show this record, so the caller needs a new
// card for it. True means the record is now shown, even if nothing had to change.
bool SamplesLoanDetail::follow(const SamplesLoan &loan)
{
    // Another loan, or one opened or closed: its rows and choices differ in kind.
    if (loan.loanId != m_loan.loanId || (loan.status == QLatin1String("closed")) != closed())
        return false;
    if (loan == m_loan)
        return true;
    // The old record is kept for comparison while m_loan already holds the new one, because
    // showLoan, unitRow and history read from the member.
    const SamplesLoan was = std::exchange(m_loan, loan);
    showLoan(&was);
    return true;
}

// With null, as from the constructor, every part is built. With the previous record, the header
// texts are written again and each of the three larger parts is remade only if its own data
// differs, so an update elsewhere leaves rows and history in place.
void SamplesLoanDetail::showLoan(const SamplesLoan *was)
{
    QWidget *card = m_units->parentWidget();
    m_title->setText(m_loan.brief.value_or(QStringLiteral("Sample loan")));
    m_unitCount->setText(unitsLine(m_loan.units.size()));
    m_pill->setLabel(samplesLoanStatusText(m_loan, QDate::currentDate()), loanTone(m_loan));
    m_collect->setText(samplesDayLabel(m_loan.requestedCollectOn));
    m_returnBy->setText(samplesDayLabel(m_loan.requestedReturnOn));
    m_delivery->setText(m_loan.requestedDeliveryNote.value_or(QStringLiteral("Not specified")));

    if (!was || m_loan.incidents != was->incidents) {
        auto *exceptions = new QWidget(card);
        auto *lines = new QVBoxLayout(exceptions);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(6);
        lines->addWidget(label(QStringLiteral("Exceptions"), interFont(13, FontWeight::Bold), palette::Name::warning,
                               exceptions, QStringLiteral("loanExceptions")));
        for (const SamplesIncident &incident : m_loan.incidents)
            lines->addWidget(label(samplesStatusLabel(incident.kind) + QStringLiteral(" · ")
                                       + (incident.open ? QStringLiteral("Open") : QStringLiteral("Closed"))
                                       + (incident.note ? QStringLiteral(" · ") + *incident.note : QString()),
                                   interFont(12), palette::Name::textPrimary, exceptions,
                                   QStringLiteral("loanIncident")));
        // With no incidents the widget is still put in the column, but hidden, so the next swap
        // finds its place.
        exceptions->setVisible(!m_loan.incidents.isEmpty());
        samples_area::replaceIn(m_column, m_exceptions, exceptions);
        // The member must follow the swap, since the next change replaces whatever it points to.
        m_exceptions = exceptions;
    }

    const auto sameUnit = [](const SamplesLoanUnit &a, const SamplesLoanUnit &b) { return a.unitId == b.unitId; };
    // std::equal with four iterators also compares the lengths, so this holds only for the same
    // ids in the same order. If the second of two units changes phase, that row alone is remade;
    // if a unit is added, removed or moved, the other branch makes all rows anew.
    if (was && std::equal(m_loan.units.cbegin(), m_loan.units.cend(), was->units.cbegin(), was->units.cend(), sameUnit)) {
        // The same units: only those that changed are made again. A row
        // being pressed goes once its press is over.
        for (qsizetype at = 0; at < m_loan.units.size(); ++at) {
            if (m_loan.units.at(at) == was->units.at(at))
                continue;
            SamplesLoanUnitRow *row = unitRow(m_loan.units.at(at));
            QPointer<SamplesLoanUnitRow> old = m_rows.at(at);
            // replaceWidget puts the new row in the old one's position and hands back the old
            // layout item, which the caller owns. It deletes only that item; the old row itself is
            // retired on the next line.
            delete m_unitsLayout->replaceWidget(old, row);
            retireWidget(old);
            // m_rows must stay parallel to m_loan.units, because the next comparison uses one
            // index for both lists.
            m_rows[at] = row;
        }
    } else {
        // The rows are retired before the list is cleared, as the list holds the only pointers
        // used to reach them.
        for (QPointer<SamplesLoanUnitRow> old : std::as_const(m_rows))
            retireWidget(old);
        m_rows.clear();
        for (const SamplesLoanUnit &unit : m_loan.units) {
            SamplesLoanUnitRow *row = unitRow(unit);
            m_unitsLayout->addWidget(row);
            m_rows.append(row);
        }
    }
    // The units are compared as well because the history takes its piece names from them: a
    // renamed piece changes the titles even if no movement was added.
    if (!was || m_loan.units != was->units || m_loan.manifests != was->manifests
        || m_loan.movements != was->movements) {
        QWidget *made = history(*m_state, m_loan, card);
        samples_area::replaceIn(m_column, m_history, made);
        m_history = made;
    }
}

SamplesLoanUnitRow *SamplesLoanDetail::unitRow(const SamplesLoanUnit &unit)
{
    auto *row = new SamplesLoanUnitRow(unit, !closed(), m_units);
    const QUuid id = unit.unitId;
    // The handler keeps the unit's id and not the row, which may be replaced by a later record. It
    // only toggles the unit in the state; the row is not ticked here but by setSelected in sync.
    connect(row, &QAbstractButton::clicked, this, [this, id] {
        if (m_state)
            m_state->toggleLoanUnit(id);
    });
    return row;
}

// Applies the desk's present state to the rows and choices. The refusal is the sentence that
// explains why writing is not allowed; when given, it turns the rows of an open loan off and
// becomes their tooltip. It may be called repeatedly, as it sets everything from the state and
// relies on nothing from the last call.
void SamplesLoanDetail::sync(const std::optional<QString> &refusal)
{
    if (!m_state)
        return;
    const SamplesState &state = *m_state;
    const bool editable = state.loansEditable() && !refusal;
    for (SamplesLoanUnitRow *row : std::as_const(m_rows)) {
        row->setSelected(state.selectedLoanUnits().contains(row->unitId()));
        // The rows of a closed loan stay enabled so they read as ordinary content. hitButton and
        // the missing focus keep them from being pressed.
        row->setEnabled(closed() || editable);
        row->setToolTip(refusal && !closed() ? plainToolTip(*refusal) : QString());
        showThumbnail(*row->picture(), state, row->unitId());
    }
    if (m_holdReason) {
        // The hold reason is separate from the refusal: it comes from the state itself, and its
        // line is hidden when there is none.
        const std::optional<QString> hold = state.holdReason();
        m_holdReason->setText(hold.value_or(QString()));
        m_holdReason->setVisible(hold.has_value());
    }
    rebuildChoices(refusal);
}

// Shows the movements the state offers for the current selection. A closed loan has no place for
// them, so the call ends at once.
void SamplesLoanDetail::rebuildChoices(const std::optional<QString> &refusal)
{
    if (!m_choices)
        return;
    const SamplesState::MovementOptions options = m_state->movementOptions();
    // The key gathers what the buttons and the message are built from: message, refusal, then each
    // action's kind and title. Anything new that is shown in this body has to join the key, or a
    // change in it alone would not be drawn. One action of kind "a" titled "B", without message or
    // refusal, gives "||a|B".
    QStringList key{options.message.value_or(QString()), refusal.value_or(QString())};
    for (const SamplesLoanAction &action : options.options)
        key << action.kind << action.title;
    // The first two entries are always there, so the joined text is at least "|". It thus differs
    // from an empty starting key, and the first call builds the body even when there are no
    // actions.
    const QString joined = key.join(QLatin1Char('|'));
    // Built again only when they change, so a press is not rebuilt under the pointer.
    if (joined == m_choicesKey)
        return;
    m_choicesKey = joined;
    // A press of a choice opens the review and never rebuilds the choices
    // under it, so they go at once.
    delete m_choicesBody;
    // The old body takes its message, its buttons and their connections with it, so nothing has to
    // be disconnected by hand.
    m_choicesBody = new QWidget(m_choices);
    m_choicesLayout->addWidget(m_choicesBody);
    auto *column = new QVBoxLayout(m_choicesBody);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // The line keeps its room while it has nothing to say (hidden, as tall
    // as the hint it replaces): ticking a unit leaves the buttons where they
    // stood, under the pointer.
    QLabel *message = label(options.message.value_or(QStringLiteral("Select the units that should move.")),
                            interFont(11), palette::Name::textSecondary, m_choicesBody, QStringLiteral("movementMessage"));
    QSizePolicy kept = message->sizePolicy();
    kept.setRetainSizeWhenHidden(true);
    message->setSizePolicy(kept);
    // Without a message the label still holds the hint text, which is never seen and only sets the
    // height.
    message->setVisible(options.message.has_value());
    column->addWidget(message);
    // The choices wrap onto another row in a narrow detail column rather
    // than widen it past its view.
    auto *row = new QWidget(m_choicesBody);
    row->setObjectName(QStringLiteral("movementButtons"));
    auto *buttons = new FlowLayout(8, row);
    buttons->setContentsMargins(0, 0, 0, 0);
    for (const SamplesLoanAction &action : options.options) {
        auto *button = new OrvoSecondaryButton(plainActionText(samples_area::bracketed(action.title)), row);
        button->setObjectName(QStringLiteral("movement:") + action.kind);
        // A message means the selection does not allow a movement yet. The buttons are still shown
        // then, but disabled, so the operator sees what can follow.
        button->setEnabled(!options.message && !refusal);
        if (refusal)
            button->setToolTip(plainToolTip(*refusal));
        // Copied because the options are local to this call, while the button can be pressed long
        // after it. The units need no copy here, since only the kind is passed to beginMovement.
        const QString kind = action.kind;
        connect(button, &QAbstractButton::clicked, this, [this, kind] {
            if (m_state)
                m_state->beginMovement(kind);
        });
        buttons->addWidget(button);
    }
    column->addWidget(row);
}

} // namespace orvo
