/*
 * Shows and edits the bearer's name, e-mail and addressee mode, all of which live in the letter
 * draft held by PublishingState. What the user types goes to the draft through editDraft, and the
 * state's changed signal brings everything back through refresh, which copies draft and search
 * results into the widgets. refresh also drives the list of matching contacts, whose rows are
 * rebuilt when the found ids or the typed name differ. That list is reparented out of the section
 * to float over the form, so event filters on the name field and its ancestors keep it in place,
 * and hiding or destroying the section handles it separately.
 */
#include "publishing/letters/views/LetterBearerSection.h"

#include "design/kit/FieldText.h"
#include "design/controls/EditorialPlainField.h"
#include "design/controls/OrvoSegmentedControl.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "publishing/letters/PublishingState.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace orvo {

namespace {

DynamicColor bearerSecondary() { return palette::entry(palette::Name::textSecondary); }
DynamicColor bearerTertiary() { return palette::entry(palette::Name::textMuted); }
DynamicColor bearerGreen() { return palette::entry(palette::Name::accent); }

QLabel *bearerCaption(const QString &text, QWidget *parent)
{
    return themedLabel(text, withTracking(monoFont(10, FontWeight::Bold), 0.5), bearerSecondary(), parent);
}

// A borderless row of the match list: the whole rectangle presses.
QPushButton *matchRow(const QString &title, const QString &subtitle, bool member, const QString &help, QWidget *parent)
{
    auto *row = new QPushButton(parent);
    row->setFlat(true);
    row->setCursor(Qt::PointingHandCursor);
    row->setToolTip(plainToolTip(help));
    // The labels inside say it on screen; Tab reaches the row by this name.
    row->setAccessibleName(subtitle.isEmpty() ? title : title + QStringLiteral(", ") + subtitle);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(8, 5, 8, 5);
    line->setSpacing(8);
    line->addWidget(themedLabel(title, interFont(12, FontWeight::Medium), palette::entry(palette::Name::textPrimary), row));
    if (!subtitle.isEmpty())
        line->addWidget(themedLabel(subtitle, interFont(11), bearerSecondary(), row));
    // The stretch takes the spare width, so a member's badge added after it sits at the right
    // edge.
    line->addStretch(1);
    if (member) {
        QLabel *badge = themedLabel(QStringLiteral("Orvo"), withTracking(monoFont(8, FontWeight::Bold), 0.5), bearerGreen(), row);
        badge->setToolTip(QStringLiteral("Linked to a Orvo member \u2014 the letter will reach them in the app"));
        line->addWidget(badge);
    }
    // A push button sizes itself from its own text and icon, which are empty here, and ignores the
    // layout inside it. Without this minimum the row could be squeezed shorter than its labels.
    row->setMinimumHeight(line->sizeHint().height());
    return row;
}

// The slot the offer to keep the name and the filing line take turns in: as
// tall at a width as the tallest of them, whichever shows (a stack asks only
// the page shown how tall it is at a width).
class BearerFilingSlot final : public QStackedWidget
{
public:
    using QStackedWidget::QStackedWidget;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        int tallest = 0;
        // Pages that wrap are measured at the given width, the others by their size hint. Pages of
        // 0, 26 and 17 pixels give 26 whichever is current, and an empty stack gives 0.
        for (int page = 0; page < count(); ++page) {
            const QWidget *shown = widget(page);
            tallest = std::max(tallest, shown->hasHeightForWidth() ? shown->heightForWidth(width)
                                                                   : shown->sizeHint().height());
        }
        return tallest;
    }
    QSize sizeHint() const override
    {
        return {QStackedWidget::sizeHint().width(), heightForWidth(std::max(1, width()))};
    }
    // The zero width lets the column shrink narrower than a page's text, while the height still
    // holds the tallest page.
    QSize minimumSizeHint() const override { return {0, heightForWidth(std::max(1, width()))}; }
};

// Where the match list hangs: the content a scroll area shows, holding
// `from` (so the list scrolls with the form and is clipped by its view), or
// the window without one.
QWidget *matchListHost(QWidget *from)
{
    // Climbs from the given widget. In a scroll area the chain is content, viewport, scroll area,
    // so the content is recognised by its grandparent. The window test comes first, so a dialog
    // that has a parent ends the climb instead of leading into the window behind it.
    for (QWidget *w = from; w; w = w->parentWidget()) {
        QWidget *parent = w->parentWidget();
        if (w->isWindow() || !parent)
            return w;
        const auto *scroll = qobject_cast<QScrollArea *>(parent->parentWidget());
        if (scroll && scroll->viewport() == parent && scroll->widget() == w)
            return w;
    }
    // Reached only when `from` is null, since a widget without a parent is returned inside the
    // loop.
    return nullptr;
}

} // namespace

// Builds every widget once; afterwards refresh changes only their contents and state, apart from
// the match rows. The closing refresh call reads nearly all the members, so it has to stay after
// their creation.
LetterBearerSection::LetterBearerSection(PublishingState &state, KeepInDirectoryMaker keepInDirectory, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto *nameBlock = new QVBoxLayout;
    nameBlock->setSpacing(2);
    auto *label = new QHBoxLayout;
    label->setSpacing(8);
    label->addWidget(bearerCaption(QStringLiteral("NAME"), this));
    m_marker = themedLabel({}, withTracking(monoFont(9, FontWeight::Bold), 0.5), bearerGreen(), this);
    label->addWidget(m_marker);
    label->addStretch(1);
    nameBlock->addLayout(label);
    m_name = new QLineEdit(this);
    m_name->setAccessibleName(QStringLiteral("Name"));
    applyEditorialPlainFieldStyle(m_name);
    showFieldText(*m_name, m_state.composer().draft.bearerName);
    nameBlock->addWidget(m_name);
    // The list hangs over the form, not in this column (see placeMatches),
    // on the raised card the console's floating lists use.
    m_matches = new QWidget(this);
    m_matches->setObjectName(QStringLiteral("bearerMatches"));
    setThemedPlate(m_matches, ThemedPlate{palette::entry(palette::Name::surfaceRaised),
                                         palette::entry(palette::Name::border), 6});
    m_matches->hide();
    m_matchColumn = new QVBoxLayout(m_matches);
    m_matchColumn->setContentsMargins(0, 2, 0, 2);
    m_matchColumn->setSpacing(0);
    // The offer to keep the name and the filing line take turns in one slot
    // as tall as the taller: either appearing leaves the e-mail where it is.
    m_filingSlot = new BearerFilingSlot(this);
    m_filingSlot->setObjectName(QStringLiteral("bearerFiling"));
    // A blank page to show when there is nothing to offer or say; the slot keeps its height and
    // the e-mail field does not jump.
    m_noFiling = new QWidget(m_filingSlot);
    m_filingSlot->addWidget(m_noFiling);
    // The maker may be empty. The slot then has only the blank page and the filing line, which is
    // why refresh tests m_keep before choosing it.
    if (keepInDirectory) {
        m_keep = keepInDirectory(m_state.composer().draft.keepInDirectory,
                                 [this](bool on) { m_state.editDraft([on](LORDraft &draft) { draft.keepInDirectory = on; }); },
                                 m_filingSlot);
        m_keep->setContentsMargins(0, 6, 0, 0);
        m_filingSlot->addWidget(m_keep);
    }
    m_filing = themedLabel({}, interFont(11), bearerTertiary(), m_filingSlot);
    m_filing->setContentsMargins(0, 2, 0, 0);
    // The slot can be taller than this line, so top alignment keeps the text close under the name.
    m_filing->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_filingSlot->addWidget(m_filing);
    nameBlock->addWidget(m_filingSlot);
    column->addLayout(nameBlock);

    auto *emailBlock = new QVBoxLayout;
    emailBlock->setSpacing(2);
    emailBlock->addWidget(bearerCaption(QStringLiteral("EMAIL"), this));
    m_email = new QLineEdit(this);
    m_email->setAccessibleName(QStringLiteral("Email"));
    applyEditorialPlainFieldStyle(m_email);
    showFieldText(*m_email, m_state.composer().draft.bearerEmail);
    emailBlock->addWidget(m_email);
    m_emailNote = themedLabel(QStringLiteral("On file for this Directory contact. Change the name to write to someone else."),
                              interFont(11), bearerTertiary(), this);
    m_emailNote->setWordWrap(true);
    m_emailNote->setContentsMargins(0, 2, 0, 0);
    column->addLayout(emailBlock);

    m_addressee = new OrvoSegmentedControl(this);
    m_addressee->setObjectName(QStringLiteral("bearerAddressee"));
    m_addressee->setAccessibleName(QStringLiteral("Addressee"));
    // The first string of each item is the key stored in the draft's addresseeMode and selected
    // again by refresh, so the spellings in all these places must agree.
    m_addressee->setItems({{QStringLiteral("named"), QStringLiteral("Bearer"), {}},
                           {QStringLiteral("unaddressed"), QStringLiteral("To Whom It May Concern"), {}}});
    // The note on a Directory contact's e-mail comes and goes under the
    // switch, last in the section: picking a contact, or letting one go,
    // leaves the switch where it stands.
    auto *switchBlock = new QVBoxLayout;
    switchBlock->setSpacing(6);
    switchBlock->addWidget(m_addressee, 0, Qt::AlignLeft);
    switchBlock->addWidget(m_emailNote);
    column->addLayout(switchBlock);
    // Room the section is given beyond its own goes under it, never into the
    // rows above the switch while the form settles.
    column->addStretch(1);

    // textEdited reports the user's typing but not setText, so text that code sets on the field
    // does not return as an edit. The draft gets the new name before bearerNameChanged runs;
    // swapped, that call would run against the previous name.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_state.editDraft([text](LORDraft &draft) { draft.bearerName = text; });
        m_state.bearerNameChanged();
    });
    connect(m_email, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_state.editDraft([text](LORDraft &draft) { draft.bearerEmail = text; });
    });
    connect(m_addressee, &OrvoSegmentedControl::selectionChanged, this, [this](const QVariant &value) {
        const QString mode = value.toString();
        // A selection refresh copied from the draft equals the stored mode and stops here, instead
        // of going round as another edit.
        if (mode != m_state.composer().draft.addresseeMode)
            m_state.editDraft([mode](LORDraft &draft) { draft.addresseeMode = mode; });
    });
    connect(&m_state, &PublishingState::changed, this, &LetterBearerSection::refresh);
    refresh();
}

void LetterBearerSection::refresh()
{
    const LORDraft &draft = m_state.composer().draft;
    const PublishingBearerSearch &search = m_state.bearerSearch();
    const bool linked = draft.bearerContactId.has_value();
    // Written only on a difference: setting a line edit's text moves the cursor to the end, which
    // would disturb someone typing in the middle of a name.
    if (m_name->text() != draft.bearerName)
        showFieldText(*m_name, draft.bearerName);
    if (m_email->text() != draft.bearerEmail)
        showFieldText(*m_email, draft.bearerEmail);
    // A linked contact wins over a running search, so the marker reads ON FILE even while
    // searching is set.
    if (linked) {
        m_marker->setText(QStringLiteral("\u00b7 ON FILE"));
        m_marker->setToolTip(QStringLiteral("Filed against this contact in your Directory"));
        m_marker->setFont(withTracking(monoFont(9, FontWeight::Bold), 0.5));
        setThemedLabelColor(m_marker, bearerGreen());
    } else if (search.searching) {
        m_marker->setText(QStringLiteral("\u00b7 SEARCHING\u2026"));
        m_marker->setToolTip({});
        m_marker->setFont(withTracking(monoFont(9), 0.5));
        setThemedLabelColor(m_marker, bearerTertiary());
    } else if (!m_marker->text().isEmpty()) {
        // A clear lays the label out again even when it holds nothing.
        m_marker->clear();
    }
    showMatches();
    // Keeping the name is offered only for an unlinked bearer with a name and no e-mail. "Ana
    // Ruiz" with a blank e-mail gets the offer; once an e-mail is typed the filing line replaces
    // it; a name of spaces alone gets neither.
    const bool offered = !linked && draft.bearerEmail.trimmed().isEmpty() && !draft.bearerName.trimmed().isEmpty();
    QString filing;
    if (!offered || !m_keep) {
        if (!linked && !draft.bearerEmail.trimmed().isEmpty())
            filing = QStringLiteral("An email files them in your Directory.");
        else if (linked)
            filing = QStringLiteral("Filed against this Directory contact.");
    }
    if (m_filing->text() != filing)
        m_filing->setText(filing);
    // The offer comes first, then a filing line with text, then the blank page. An offer without
    // an m_keep widget leaves the filing text empty and so ends on the blank page.
    m_filingSlot->setCurrentWidget(offered && m_keep ? m_keep : !filing.isEmpty() ? static_cast<QWidget *>(m_filing)
                                                                                  : m_noFiling);
    const bool locked = m_state.bearerEmailIsOnFile();
    m_email->setEnabled(!locked);
    m_email->setPlaceholderText(locked ? QString()
                                       : QStringLiteral("optional \u2014 used to reach the bearer and to match them later"));
    // refresh runs on every change, so the effect is created only if the field has none. The field
    // owns it, and setting null below deletes it.
    if (locked && !m_email->graphicsEffect()) {
        auto *dim = new QGraphicsOpacityEffect(m_email);
        dim->setOpacity(0.7);
        m_email->setGraphicsEffect(dim);
    } else if (!locked) {
        m_email->setGraphicsEffect(nullptr);
    }
    m_emailNote->setVisible(locked);
    // Any stored mode other than "unaddressed", an empty one included, shows as the named bearer.
    m_addressee->setSelection(draft.addresseeMode == QLatin1String("unaddressed") ? QStringLiteral("unaddressed")
                                                                                   : QStringLiteral("named"));
}

void LetterBearerSection::showMatches()
{
    const QList<LegacyContact> &matches = m_state.bearerSearch().matches;
    const QString typed = m_state.composer().draft.bearerName.trimmed();
    QList<QUuid> ids;
    for (const LegacyContact &contact : matches)
        ids.append(contact.id);
    // The same ids in the same order under the same typed name keep the existing rows, so a change
    // elsewhere in the draft does not destroy a row that has focus. Only the position is brought
    // up to date.
    if (ids == m_shownMatches && typed == m_shownTyped) {
        placeMatches();
        return;
    }
    m_shownMatches = ids;
    m_shownTyped = typed;
    // takeAt hands the item over to the caller, so both it and its widget are deleted here.
    // Spacing items have no widget, and deleting null does nothing.
    while (QLayoutItem *item = m_matchColumn->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // These pointers now refer to deleted rows, so the list must be emptied before placeMatches
    // reads it. Left empty, it also tells placeMatches to hide the list.
    m_matchRows.clear();
    if (matches.isEmpty()) {
        placeMatches();
        return;
    }
    // The way out of filing comes first, so two matches make three rows, with the divider below
    // this one.
    QPushButton *asTyped = matchRow(typed, QStringLiteral("Use as typed"), false,
                                    QStringLiteral("Do not file against a Directory contact. Email stays free to type."),
                                    m_matches);
    connect(asTyped, &QPushButton::clicked, this, [this] { m_state.unlinkBearer(); });
    m_matchColumn->addWidget(asTyped);
    m_matchRows.append(asTyped);
    QWidget *rule = themedDivider(m_matches);
    m_matchColumn->addSpacing(2);
    m_matchColumn->addWidget(rule);
    m_matchColumn->addSpacing(2);
    for (const LegacyContact &contact : matches) {
        QStringList parts;
        // Blank parts are dropped before joining: an organization without an e-mail shows alone
        // with no stray dot, and a contact with neither gets no subtitle.
        for (const QString &part : {contact.organization.value_or(QString()).trimmed(),
                                    contact.primaryEmail.value_or(QString()).trimmed()}) {
            if (!part.isEmpty())
                parts.append(part);
        }
        QPushButton *row = matchRow(contact.displayName, parts.join(QStringLiteral(" \u00b7 ")),
                                    contact.orvoMemberId.has_value(), {}, m_matches);
        // The contact is captured by copy because the matches belong to the state, which may
        // replace them before the row is pressed.
        connect(row, &QPushButton::clicked, this, [this, contact] { m_state.chooseBearer(contact); });
        m_matchColumn->addWidget(row);
        m_matchRows.append(row);
    }
    // A layout leaves hidden widgets out of its size, and new children of a visible parent start
    // hidden. Showing the rows first lets placeMatches measure the full height.
    for (QPushButton *row : std::as_const(m_matchRows))
        row->show();
    placeMatches();
}

void LetterBearerSection::placeMatches()
{
    // The pointer becomes null if the host was destroyed and took the list with it.
    if (!m_matches)
        return;
    QWidget *host = matchListHost(this);
    // Outside the section the list does not follow its visibility by itself, so it is tested here;
    // otherwise matches arriving late would appear over a form whose section is hidden.
    const bool wanted = !m_matchRows.isEmpty() && host && isVisible();
    if (!wanted) {
        m_matches->hide();
        return;
    }
    // setParent also hides the widget, so the show call below is needed after a move. The chain to
    // watch ends at the host and is therefore rebuilt with it.
    if (m_matches->parentWidget() != host) {
        m_matches->setParent(host);
        watchAncestors();
    }
    const QRect name(m_name->mapTo(host, QPoint(0, 0)), m_name->size());
    m_matches->adjustSize();
    // QRect::bottom is the last row inside the rectangle, so 1 reaches the true edge and 3 is the
    // gap. A field at top 40 with height 24 has bottom 63, and the list starts at 67.
    m_matches->setGeometry(name.left(), name.bottom() + 1 + 3, name.width(), m_matches->sizeHint().height());
    m_matches->raise();
    m_matches->show();
    // Tab goes from the name through the matches, then on as before.
    QWidget *previous = m_name;
    for (QPushButton *row : std::as_const(m_matchRows)) {
        // Each call puts a row directly after the previous one; tying every row to the name
        // instead would reverse their order.
        QWidget::setTabOrder(previous, row);
        previous = row;
    }
}

void LetterBearerSection::watchAncestors()
{
    // Old filters come off first, so ancestors that no longer lie between the name and the host
    // stop reporting. The guarded pointers skip widgets already deleted.
    for (const QPointer<QWidget> &w : std::as_const(m_watched)) {
        if (w)
            w->removeEventFilter(this);
    }
    m_watched.clear();
    // The name's place in the host changes when it or anything between moves.
    QWidget *host = m_matches ? m_matches->parentWidget() : nullptr;
    // The host itself is left out: the list is its child and moves along when the form scrolls.
    // While the list still belongs to this section, only the name field is watched.
    for (QWidget *w = m_name; w && w != host; w = w->parentWidget()) {
        w->installEventFilter(this);
        m_watched.append(w);
        if (w->isWindow())
            break;
    }
}

bool LetterBearerSection::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        if (m_matches && m_matches->isVisible())
            placeMatches();
        break;
    // A new parent can mean a different chain and a different host, so the filters are renewed
    // before the list is placed again.
    case QEvent::ParentChange:
        watchAncestors();
        placeMatches();
        break;
    default:
        break;
    }
    // The events are only observed; passing them to the base class lets the watched widgets handle
    // them as usual.
    return QWidget::eventFilter(watched, event);
}

// Matches that arrived while the section was hidden have rows but were not shown, so they are
// placed now. The widget already counts as visible at this point, which placeMatches requires.
void LetterBearerSection::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    watchAncestors();
    placeMatches();
}

// Only the list is hidden and its rows are kept, so showing the section again brings it back
// without a rebuild.
void LetterBearerSection::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_matches)
        m_matches->hide();
}

LetterBearerSection::~LetterBearerSection()
{
    // The list may hang in another widget: it goes with the section.
    for (const QPointer<QWidget> &w : std::as_const(m_watched)) {
        if (w)
            w->removeEventFilter(this);
    }
    // While this section is still the parent, QWidget's destructor deletes the list. Under another
    // host it would outlive the section, with rows whose presses no longer lead anywhere.
    if (m_matches && m_matches->parentWidget() != this)
        delete m_matches.data();
}

QString LetterBearerSection::nameMarker() const { return m_marker->text(); }
QString LetterBearerSection::filingLine() const
{
    // The text counts only while its page is the current one; with the offer or the blank page
    // showing, the answer is empty.
    return m_filingSlot->currentWidget() == m_filing ? m_filing->text() : QString();
}
// isHidden reflects the note's own setting, so the answer holds even while the section is not on
// screen, when isVisible would be false.
QString LetterBearerSection::emailNote() const { return m_emailNote->isHidden() ? QString() : m_emailNote->text(); }

} // namespace orvo
