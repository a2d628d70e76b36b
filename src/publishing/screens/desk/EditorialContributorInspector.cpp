/*
 * Shows the selected shortlist entry as a record: a heading, a scrolling body and, when the
 * identity has an open caption, a footer button. Changes in the desk or the view lead to refresh,
 * which gathers what the record depends on into a Shown snapshot and builds again when that
 * differs or another entry is selected. The builders read the snapshot, so it has to be in place
 * before they run. Presses go out as desk operations, view sheets or URLs. The pending scroll
 * place, the discussion widget and the copy count are members, so they outlive the content that a
 * rebuild replaces.
 */
#include "publishing/screens/desk/EditorialContributorInspector.h"

#include "design/access/ConsoleKeys.h"
#include "design/badges/CapsuleBadge.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ElidedLabel.h"
#include "design/kit/WrappingLabel.h"
#include "design/kit/ThemedWidgets.h"
#include "design/panel/EditorialPanel.h"
#include "design/theme/Fonts.h"
#include "editorial/EditorialText.h"
#include "publishing/contacts/EditorialContactDetailsFlow.h"
#include "publishing/contacts/EditorialContactFacts.h"
#include "publishing/contacts/views/EditorialContactCard.h"
#include "publishing/contacts/views/EditorialPortraitView.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/desk/EditorialDeskViewState.h"
#include "publishing/desk/EditorialShortlistRules.h"
#include "publishing/screens/desk/EditorialInspectorSections.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace orvo {

namespace {

constexpr int kInspectorCopiedMs = 1400;

QLabel *recordMuted(const QString &text, const QFont &font, QWidget *parent, const QString &name = {})
{
    return themedLabel(text, font, palette::entry(palette::Name::textSecondary), parent, name);
}

QPushButton *recordPlainButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setFont(monoFont(10));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A caption over its value; the value opens its address when it has one.
QWidget *recordField(const QString &label, const QString &value, const std::optional<QUrl> &url, QWidget *parent)
{
    auto *field = new QWidget(parent);
    field->setObjectName(QStringLiteral("field:") + label);
    auto *column = new QVBoxLayout(field);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(recordMuted(label.toUpper(), monoFont(9), field));
    // Without a URL the value stays plain text that can be selected by mouse or keyboard, so an
    // address that gives no link can still be copied by hand.
    if (url) {
        column->addWidget(new EditorialFactLink(value, *url, field));
    } else {
        QLabel *text = new WrappingLabel(value, interFont(13), palette::entry(palette::Name::textPrimary), field,
                                         QStringLiteral("value"));
        text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        column->addWidget(text);
    }
    return field;
}

} // namespace

// What the inspector built from: it builds again only when any of it differs,
// so a store change elsewhere leaves the scroll position and open menus alone.
struct EditorialContributorInspector::Shown
{
    // The builders here read only some of these fields. canWrite, storyPhase, considerations and
    // restoreLockReason count just in the comparison: a change in one of them builds the record
    // again, and with it the child blocks that are handed the desk itself. A new child block that
    // depends on further desk state needs a field here, or it will go stale.
    EditorialEntry entry;
    bool editable = false;
    bool canWrite = false;
    bool canOpen = false;
    bool directoryCanWrite = false;
    QString issueName;
    EditorialLoad storyPhase = EditorialLoad::idle;
    EditorialConsiderations considerations;
    std::optional<QString> lockReason;
    std::optional<QString> restoreLockReason;
    friend bool operator==(const Shown &, const Shown &) = default;
};

// Both stores feed the same refresh, and the direct call at the end shows an entry that was
// already selected before the signals were connected.
EditorialContributorInspector::EditorialContributorInspector(EditorialDeskState &desk, EditorialDeskViewState &view,
                                                             QWidget *parent)
    : QWidget(parent), m_desk(desk), m_view(view)
{
    setObjectName(QStringLiteral("contributorInspector"));
    setThemedBackground(this, palette::entry(palette::Name::surfaceRaised));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    connect(&desk, &EditorialDeskState::changed, this, &EditorialContributorInspector::refresh);
    connect(&view, &EditorialDeskViewState::changed, this, &EditorialContributorInspector::refresh);
    refresh();
}

// Defined here because Shown is complete only in this file, and the unique_ptr that holds it needs
// the full type to delete it.
EditorialContributorInspector::~EditorialContributorInspector() = default;

// Runs on any change of either store, so it must stay cheap when nothing shown has changed: it
// then compares one snapshot and leaves the widgets alone.
void EditorialContributorInspector::refresh()
{
    std::optional<EditorialEntry> entry;
    if (m_desk.filters().inspectorVisible)
        entry = selectedShortlistEntry(m_desk, m_view);
    if (!entry) {
        // Forgetting m_requestedFor makes the same entry count as new when it is shown again, so
        // it starts at the top and asks for its Story reads again.
        m_entry.reset();
        m_shown.reset();
        m_requestedFor.reset();
        if (m_content) {
            // Later: a press inside it may be what led here.
            m_content->hide();
            m_content->deleteLater();
            m_content = nullptr;
            m_scroll = nullptr;
            m_footer = nullptr;
        }
        return;
    }
    // The snapshot, m_entry and the build all use this one value, so the pick button's caption and
    // the comparison cannot disagree.
    const EditorialEntry shownEntry = m_desk.entryWithPicks(*entry);
    // The order of these values must follow the fields of Shown, since this is aggregate
    // initialisation. Missing access, or an unset directoryCanWrite, counts as no right to write
    // to the directory.
    Shown next{shownEntry,
               canPick(m_desk, shownEntry),
               m_desk.canWrite(),
               editorialCanOpenIdentity(m_view, shownEntry.identity),
               m_desk.access() && m_desk.access()->directoryCanWrite.value_or(false),
               entryIssueName(m_desk, shownEntry),
               m_desk.storyPhase(),
               editorialConsiderations(m_desk, shownEntry),
               editorialEntryLockReason(m_desk, shownEntry),
               editorialEntryLockReason(m_desk, shownEntry, true)};
    // Taken before the build, while m_requestedFor still holds the entry shown before; build makes
    // the same comparison to decide whether the scroll position carries over.
    const bool newEntry = m_requestedFor != shownEntry.id;
    if (newEntry || !m_shown || !(*m_shown == next)) {
        // The snapshot is replaced before build runs, because the builders read the Issue name,
        // the rights and the lock reason through m_shown.
        m_shown = std::make_unique<Shown>(std::move(next));
        m_entry = shownEntry;
        build(shownEntry);
    }
    if (newEntry) {
        // Set before the request, so a refresh that the request sets off finds the entry already
        // known and does not ask again.
        m_requestedFor = shownEntry.id;
        requestStoryReads();
    }
}

// Asks for the Story reads when an entry is first shown. In a phase other than idle they were
// already asked for or have an outcome, and selecting another entry does not start them again.
void EditorialContributorInspector::requestStoryReads()
{
    if (m_desk.storyPhase() != EditorialLoad::idle)
        return;
    m_desk.storyReadsRequested = true;
    // The empty callback is enough: results reach the record through the desk's changed signal,
    // not through this call.
    QCoro::connect(m_desk.reloadIfFilterChanged(), this, [] {});
}

// Replaces the whole content widget instead of updating it in place. Callers must have set
// m_shown, and must leave m_requestedFor untouched until this returns.
void EditorialContributorInspector::build(const EditorialEntry &entry)
{
    // Builds can follow each other before the last one is laid out: the place
    // still to be restored counts then, not the empty new record's.
    const bool sameEntry = m_scroll && m_requestedFor == entry.id;
    // With the record scrolled to 300, a first rebuild stores 300 as pending. If a second follows
    // before layout, the new bar may still read 0, but the pending 300 is used. Another entry gets
    // 0.
    const int scrolled = !sameEntry ? 0 : m_pendingScroll.value_or(m_scroll->verticalScrollBar()->value());
    m_pendingScroll.reset();
    if (m_content) {
        // Deletion waits for the event loop, since the press that led here may come from inside
        // the old content. Hiding it now keeps old and new from showing together in the column
        // until then.
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("inspectorContent"));
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Heading: what this is, the entry's Issue and the close.
    QWidget *heading = themedPane(palette::entry(palette::Name::surfaceRaised), m_content);
    heading->setObjectName(QStringLiteral("heading"));
    auto *headingRow = new QHBoxLayout(heading);
    headingRow->setContentsMargins(18, 14, 12, 14);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(recordMuted(QStringLiteral("CONTRIBUTOR RECORD"), withTracking(monoFont(10), 0.5), heading));
    titles->addWidget(new ElidedLabel(m_shown->issueName, interFont(13, FontWeight::Medium),
                                      palette::entry(palette::Name::textPrimary), Qt::ElideRight, heading,
                                      QStringLiteral("issue")));
    headingRow->addLayout(titles, 1);
    // This may move the existing discussion widget out of the old heading, which works because the
    // old content is still waiting for its deletion.
    if (QWidget *discussion = discussionEntry(entry, heading))
        headingRow->addWidget(discussion, 0, Qt::AlignTop);
    auto *close = new QPushButton(heading);
    close->setObjectName(QStringLiteral("close"));
    takeKeysFromTabOnly(*close);
    close->setFlat(true);
    close->setFixedSize(28, 28);
    close->setIcon(tintedSymbolIcon(QStringLiteral("xmark"), palette::entry(palette::Name::textSecondary)));
    close->setAccessibleName(QStringLiteral("Close Contributor record"));
    connect(close, &QAbstractButton::clicked, this, &EditorialContributorInspector::closeInspector);
    headingRow->addWidget(close, 0, Qt::AlignTop);
    column->addWidget(heading);
    column->addWidget(themedDivider(m_content));

    m_scroll = new QScrollArea(m_content);
    m_scroll->setObjectName(QStringLiteral("recordScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setThemedBackground(m_scroll->viewport(), palette::entry(palette::Name::surfaceRaised));
    m_scroll->setWidget(buildRecord(entry, m_scroll));
    column->addWidget(m_scroll, 1);

    // The old button goes with the old content, so the pointer is cleared first and stays null
    // when there is no caption.
    m_footer = nullptr;
    if (const std::optional<QString> caption = editorialOpenCaption(entry.identity, m_shown->canOpen)) {
        column->addWidget(themedDivider(m_content));
        auto *footer = new OrvoSecondaryButton(*caption, m_content);
        footer->setObjectName(QStringLiteral("openIdentity"));
        // The identity is copied into the handler, because the entry is a reference that need not
        // live as long as the button.
        connect(footer, &QAbstractButton::clicked, this, [this, identity = entry.identity] { openIdentity(identity); });
        auto *holder = new QWidget(m_content);
        auto *holderRow = new QHBoxLayout(holder);
        holderRow->setContentsMargins(18, 12, 18, 12);
        holderRow->addWidget(footer, 1);
        m_footer = footer;
        column->addWidget(holder);
    }
    m_column->addWidget(m_content);
    m_content->show();
    // The same entry built again keeps its place; while parts of the record
    // still grow (a portrait, the representation block) the place is set
    // again at each step until the operator scrolls.
    if (scrolled > 0) {
        m_pendingScroll = scrolled;
        QScrollBar *bar = m_scroll->verticalScrollBar();
        // The bar is the context object, so the connection ends with the bar that this build made.
        connect(bar, &QScrollBar::rangeChanged, bar, [this, bar] {
            if (m_pendingScroll)
                bar->setValue(*m_pendingScroll);
        });
        // actionTriggered comes from the operator's wheel, keys or dragging and not from setValue,
        // so restoring the place does not cancel itself here.
        connect(bar, &QScrollBar::actionTriggered, bar, [this] { m_pendingScroll.reset(); });
        // setValue clamps to the range the bar has now. If the record is still too short for 300,
        // this lands lower and a later rangeChanged brings it to 300.
        bar->setValue(scrolled);
    }
}

// Lays out the scrolling body from top to bottom. Blocks that depend on rights or on the kind of
// identity are left out rather than disabled.
QWidget *EditorialContributorInspector::buildRecord(const EditorialEntry &entry, QWidget *parent)
{
    auto *record = new QWidget(parent);
    record->setObjectName(QStringLiteral("record"));
    auto *column = new QVBoxLayout(record);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(12);
    column->addWidget(buildHeaderRow(entry, record));
    column->addWidget(buildContactRow(entry, record));
    auto *issueCard = new EditorialPanel(palette::entry(palette::Name::surfaceInset), record);
    issueCard->setContent(new EditorialInspectorIssueBlock(m_desk, m_view, entry, issueCard));
    column->addWidget(issueCard);
    column->addWidget(themedDivider(record));
    column->addWidget(buildContactFields(entry, record));
    const EditorialIdentity &identity = entry.identity;
    // The row edits or links details typed in by hand, so it needs a manual identity and an entry
    // that may be changed.
    if (identity.kind == QStringLiteral("manual") && m_shown->editable)
        column->addWidget(buildManualRow(record));
    // The representation block comes from a callback on the view, which may be unset and may also
    // return no widget; both cases are checked.
    if (editorialOpensDirectoryContact(identity) && m_view.representationSection) {
        column->addWidget(themedDivider(record));
        if (QWidget *section = m_view.representationSection(entry, m_shown->editable, record))
            column->addWidget(section);
    }
    column->addWidget(themedDivider(record));
    column->addWidget(new EditorialStoryConsiderations(m_desk, m_view, entry, record));
    column->addStretch();
    return record;
}

QWidget *EditorialContributorInspector::buildHeaderRow(const EditorialEntry &entry, QWidget *parent)
{
    const EditorialIdentity &identity = entry.identity;
    auto *header = new QWidget(parent);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(new EditorialPortraitView(identity, identity.name, 48, m_view.inputs().directory, header), 0,
                   Qt::AlignTop);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(5);
    // A long name or place keeps the record's actions near: a few lines, the
    // whole text in the tooltip.
    auto *name = new WrappingLabel(identity.name.toUpper(), interFont(18, FontWeight::Bold),
                                   palette::entry(palette::Name::textPrimary), header, QStringLiteral("name"));
    // With the limits of three and two lines, even a very long name or place leaves the contact
    // row within reach.
    name->setMaximumLines(3);
    lines->addWidget(name);
    auto *place = new WrappingLabel(editorialInspectorPlaceLine(identity), interFont(13),
                                    palette::entry(palette::Name::textSecondary), header, QStringLiteral("place"));
    place->setMaximumLines(2);
    lines->addWidget(place);
    if (const std::optional<QString> current = entry.distinctCurrentCity()) {
        lines->addWidget(new WrappingLabel(QStringLiteral("Currently in ") + *current, monoFont(10),
                                           palette::entry(palette::Name::accent), header, QStringLiteral("currently")));
    }
    const bool direct = identity.relationship == QStringLiteral("direct");
    const DynamicColor tone = palette::entry(direct ? palette::Name::accent : palette::Name::textSecondary);
    auto *source = new CapsuleBadge(identity.sourceLabel().toUpper(), monoFont(9), tone,
                                    palette::entry(palette::Name::mutedSurface), QSizeF(6, 3), header);
    source->setObjectName(QStringLiteral("source"));
    source->setAccessibleName(identity.sourceLabel());
    lines->addWidget(source, 0, Qt::AlignLeft);
    row->addLayout(lines, 1);

    // The personal pick, on its own plate.
    auto *plate = new QWidget(header);
    plate->setObjectName(QStringLiteral("pickPlate"));
    setThemedPlate(plate, {palette::entry(palette::Name::surfaceInset), palette::entry(palette::Name::border), 7});
    auto *plateRow = new QHBoxLayout(plate);
    plateRow->setContentsMargins(4, 4, 4, 4);
    auto *pick = new OrvoCompactButton(entry.mine ? QStringLiteral("PICKED") : QStringLiteral("MY PICK"),
                                       entry.mine ? OrvoCompactButton::Kind::selected
                                                  : OrvoCompactButton::Kind::secondary,
                                       plate);
    pick->setObjectName(QStringLiteral("pick"));
    // The button follows the snapshot's editable flag, and the lock reason explains a disabled
    // one. Both take part in the comparison, so a lock that comes or goes builds the button again.
    pick->setEnabled(m_shown->editable);
    if (!m_shown->editable)
        pick->setToolTip(m_shown->lockReason.value_or(QString()));
    QPointer<EditorialDeskState> desk(&m_desk);
    // The press sends the entry's id and does not touch the button: the caption turns to PICKED
    // when the desk reports the change and the record is built again. The guarded pointer and the
    // desk as context cover a desk that goes away first.
    connect(pick, &QAbstractButton::clicked, this, [desk, id = entry.id] {
        if (desk)
            QCoro::connect(desk->togglePick(id), desk.data(), [] {});
    });
    plateRow->addWidget(pick);
    row->addWidget(plate, 0, Qt::AlignTop);
    return header;
}

QWidget *EditorialContributorInspector::buildContactRow(const EditorialEntry &entry, QWidget *parent)
{
    const EditorialIdentity &identity = entry.identity;
    auto *actions = new QWidget(parent);
    actions->setObjectName(QStringLiteral("contactActions"));
    auto *row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // Makes one button of the row, with stretch 1 so the buttons share the width. An empty run
    // leaves it unconnected, for a caller that needs the button itself in its handler.
    const auto action = [&](const QString &caption, const QString &name, bool enabled, std::function<void()> run) {
        auto *button = new OrvoCompactButton(caption, OrvoCompactButton::Kind::secondary, actions);
        button->setObjectName(name);
        button->setEnabled(enabled);
        if (run)
            connect(button, &QAbstractButton::clicked, this, std::move(run));
        row->addWidget(button, 1);
        return button;
    };
    // EMAIL depends on a usable mailto URL while COPY needs just some text, so an address that
    // forms no URL can still be copied.
    const std::optional<QUrl> mail = mailtoUrl(identity.email);
    action(QStringLiteral("EMAIL"), QStringLiteral("email"), mail.has_value(), [mail] {
        if (mail)
            QDesktopServices::openUrl(*mail);
    });
    const QString address = identity.email.value_or(QString());
    OrvoCompactButton *copy = action(QStringLiteral("COPY"), QStringLiteral("copy"), !address.isEmpty(), {});
    connect(copy, &QAbstractButton::clicked, this, [this, copy, address] {
        QGuiApplication::clipboard()->setText(address);
        // "COPIED" for 1.4 s after the latest copy; an older timer finds a newer count.
        const int count = ++m_copies;
        copy->setText(QStringLiteral("COPIED"));
        // Copies at 0 ms and 1000 ms give counts 1 and 2. The timer due at 1400 ms holds 1, finds
        // 2 and leaves the caption; the one due at 2400 ms matches and restores COPY. The button
        // is the timer's context, so a rebuild in between drops the call.
        QTimer::singleShot(kInspectorCopiedMs, copy, [this, copy, count] {
            if (m_copies == count)
                copy->setText(QStringLiteral("COPY"));
        });
    });
    // No readable Instagram value gives a disabled button here and no field in the list below,
    // since both use the same parse.
    const std::optional<EditorialInstagramFact> instagram = editorialInstagramField(identity.instagram);
    action(QStringLiteral("IG"), QStringLiteral("instagram"), instagram.has_value(), [instagram] {
        if (instagram)
            QDesktopServices::openUrl(instagram->link);
    });
    // The menu's flags are worked out at build time. They stay current because a change in the
    // snapshot builds this row again.
    QAbstractButton *story = editorialStoryMenuButton(m_view, entry, editorialStoryMenuFlags(m_desk, entry), actions);
    story->setObjectName(QStringLiteral("quickStoryMenu"));
    row->addWidget(story, 1);
    return actions;
}

// Lists the contact values the identity has. An absent value gets no caption either, so with none
// of them the title stands alone.
QWidget *EditorialContributorInspector::buildContactFields(const EditorialEntry &entry, QWidget *parent)
{
    const EditorialIdentity &identity = entry.identity;
    auto *fields = new QWidget(parent);
    fields->setObjectName(QStringLiteral("contactSocial"));
    auto *column = new QVBoxLayout(fields);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *title = new QHBoxLayout;
    title->addWidget(recordMuted(QStringLiteral("CONTACT & SOCIAL"), withTracking(monoFont(10, FontWeight::Medium), 0.5),
                                 fields));
    title->addStretch();
    // The same right governs this link and the footer button, though the footer also needs a
    // caption for the identity.
    if (m_shown->canOpen) {
        QPushButton *directory = recordPlainButton(QStringLiteral("DIRECTORY ↗"), QStringLiteral("directory"), fields);
        directory->setFont(monoFont(9));
        connect(directory, &QAbstractButton::clicked, this, [this, identity] { openIdentity(identity); });
        title->addWidget(directory);
    }
    column->addLayout(title);
    if (identity.email)
        column->addWidget(recordField(QStringLiteral("Email"), *identity.email, mailtoUrl(identity.email), fields));
    // Phone is passed without a URL, so it is shown as selectable text.
    if (identity.phone)
        column->addWidget(recordField(QStringLiteral("Phone"), *identity.phone, std::nullopt, fields));
    if (const std::optional<EditorialInstagramFact> instagram = editorialInstagramField(identity.instagram))
        column->addWidget(recordField(QStringLiteral("Instagram"), instagram->value, instagram->link, fields));
    return fields;
}

QWidget *EditorialContributorInspector::buildManualRow(QWidget *parent)
{
    auto *manual = new QWidget(parent);
    manual->setObjectName(QStringLiteral("manualActions"));
    auto *row = new QHBoxLayout(manual);
    row->setContentsMargins(0, 0, 0, 0);
    // The page name serves both as part of the object name and as the value openContactPage writes
    // to the view. It is captured by value, as the argument is gone by the time of a press.
    const auto add = [&](const QString &text, const QString &page) {
        QPushButton *button = recordPlainButton(text, QStringLiteral("page:") + page, manual);
        connect(button, &QAbstractButton::clicked, this, [this, page] { openContactPage(page); });
        row->addWidget(button);
    };
    add(QStringLiteral("Edit details"), QStringLiteral("edit"));
    add(QStringLiteral("Link contact"), QStringLiteral("link"));
    if (m_shown->directoryCanWrite)
        add(QStringLiteral("Save in Directory"), QStringLiteral("directory"));
    row->addStretch();
    return manual;
}

// Returns the discussion widget for the heading, or null when the view has no factory for it or
// the factory makes none.
QWidget *EditorialContributorInspector::discussionEntry(const EditorialEntry &entry, QWidget *heading)
{
    // The entry's discussion outlives a rebuild of the record (its count and
    // an open popover stay); another entry gets its own.
    if (m_discussion && m_discussionFor == entry.id) {
        // The new parent takes the widget out of the old heading before that is deleted; otherwise
        // it would be destroyed along with it.
        m_discussion->setParent(heading);
        return m_discussion;
    }
    // Reached for another entry, or when the guarded pointer has become null because the widget
    // was deleted with its heading.
    if (m_discussion)
        m_discussion->deleteLater();
    m_discussion = nullptr;
    // Recorded even if no widget results. The reuse test above also needs a live widget, so the
    // next build simply tries the factory again.
    m_discussionFor = entry.id;
    if (const auto &make = m_view.inputs().makeDiscussionEntry) {
        m_discussion = make(m_desk, m_view,
                            EditorialDiscussionEntryRequest{QStringLiteral("publishing_shortlist_entry"), entry.id, false,
                                                            [this] { emit returnFromDiscussion(); }},
                            heading);
    }
    return m_discussion;
}

// Hides the inspector through the desk's filters instead of hiding the widget, so the filters stay
// the one place that says whether it shows; refresh then drops the content.
void EditorialContributorInspector::closeInspector()
{
    EditorialDeskState::Filters filters = m_desk.filters();
    filters.inspectorVisible = false;
    m_desk.setFilters(filters);
    if (m_view.discussionHasOrigin)
        emit returnFromDiscussion();
}

void EditorialContributorInspector::openContactPage(const QString &page)
{
    // The page is written before the sheet is opened, so whatever reacts to the sheet finds the
    // chosen page and not the one used last.
    m_view.update(m_view.contactPage, page);
    m_view.setSheet(EditorialSheet::contact);
}

// Shared by the footer and the DIRECTORY link; without a callback in the view's inputs a press
// does nothing.
void EditorialContributorInspector::openIdentity(const EditorialIdentity &identity)
{
    if (m_view.inputs().openIdentity)
        m_view.inputs().openIdentity(identity);
}

} // namespace orvo
