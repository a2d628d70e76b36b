// The further sections of the contact form, its representation block and the
// two warning panels.
#include "design/kit/WriteControl.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/theme/Fonts.h"
#include "directory/contactform/LegacyContactFormModel.h"
#include "directory/views/contactform/ContactFormParts.h"
#include "directory/views/contactform/LabeledTextField.h"
#include "directory/views/contactform/LegacyContactFormView.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace orvo {

using Field = LegacyContactField;

namespace {

// Makes an empty section under parent and hands its column back through rows. The reference is
// overwritten on each call, so a caller that reuses one variable must finish filling a section
// before it starts the next.
QWidget *formSection(QWidget *parent, QVBoxLayout *&rows)
{
    auto *section = new QWidget(parent);
    rows = new QVBoxLayout(section);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(16);
    return section;
}

// The colour is handed on as a function, not as a value read here, and serves both glyph and text.
// The stretch at the end keeps the two together at the left edge.
QWidget *panelHeading(QWidget *parent, FormGlyph::Shape shape, const QString &text, FormColor color)
{
    auto *heading = new QWidget(parent);
    auto *row = new QHBoxLayout(heading);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(new FormGlyph(shape, 10, color, heading));
    row->addWidget(new FormText(text, monoFont(9, FontWeight::Bold), color, heading, 0.3));
    row->addStretch(1);
    return heading;
}

// Empties a layout but leaves it in place for refilling. takeAt gives up ownership of the item, so
// widget, nested layout and item each have to be disposed of here.
void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        // Deletion is put off to the event loop because the clearing may be set off by a button
        // that sits in this very layout, such as "[ TRY AGAIN ]", whose click handler is then
        // still running.
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        // Deleting a layout does not delete the widgets it arranged. The duplicate rows are
        // layouts inside a layout, so their texts and buttons would stay behind on the panel
        // without this step.
        if (QLayout *inner = item->layout())
            clearLayout(inner);
        // For a nested layout the item is the layout itself, so this frees it; by now it is empty.
        delete item;
    }
}

} // namespace

// Builds the part behind "MORE OPTIONS" in one go, whether or not it is open; refresh only shows
// or hides it. The fields are therefore registered in m_fields from the start, and values reach
// them while they are hidden.
QWidget *LegacyContactFormView::buildFurtherSections(QWidget *parent)
{
    auto *further = new QWidget(parent);
    auto *column = new QVBoxLayout(further);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(32);
    // Points at the column of the section being built; each formSection call moves it to the next
    // one.
    QVBoxLayout *rows = nullptr;

    QWidget *contact = formSection(further, rows);
    rows->addWidget(sectionCaption(QStringLiteral("ADDITIONAL CONTACT"), contact));
    rows->addWidget(makeField(Field::organization, QStringLiteral("Organization"), contact));
    // With an adapter there is no country field, so m_fields has no entry for it. The
    // constructor's fieldChanged handler allows for that by testing the looked-up widget for null.
    if (!m_model->hasAdapter())
        rows->addWidget(makeField(Field::country, QStringLiteral("Country"), contact));
    rows->addWidget(makeField(Field::secondaryEmail, QStringLiteral("Secondary Email"), contact));
    column->addWidget(contact);

    QWidget *identity = formSection(further, rows);
    rows->addWidget(sectionCaption(QStringLiteral("IDENTITY"), identity));
    rows->addWidget(fieldRow(identity, {makeField(Field::talentType, QStringLiteral("Talent Type"), identity),
                                        makeField(Field::pronouns, QStringLiteral("Pronouns"), identity)}));
    rows->addWidget(fieldRow(identity, {makeField(Field::artistName, QStringLiteral("Artist / Stage Name"), identity),
                                        makeField(Field::preferredLanguage, QStringLiteral("Preferred Language"), identity)}));
    rows->addWidget(makeField(Field::dateOfBirth, QStringLiteral("Date of Birth"), identity));
    column->addWidget(identity);

    QWidget *social = formSection(further, rows);
    rows->addWidget(sectionCaption(QStringLiteral("SOCIAL & WEB"), social));
    rows->addWidget(makeField(Field::tiktokHandle, QStringLiteral("TikTok Handle"), social));
    rows->addWidget(fieldRow(social, {makeField(Field::youtubeHandle, QStringLiteral("YouTube Handle"), social),
                                      makeField(Field::website, QStringLiteral("Website"), social)}));
    column->addWidget(social);

    QWidget *sizing = formSection(further, rows);
    rows->addWidget(sectionCaption(QStringLiteral("SIZING"), sizing));
    rows->addWidget(fieldRow(sizing, {makeField(Field::shoeSize, QStringLiteral("Shoe Size"), sizing),
                                      makeField(Field::clothingSize, QStringLiteral("Clothing Size"), sizing)}));
    column->addWidget(sizing);

    QWidget *address = formSection(further, rows);
    rows->addWidget(sectionCaption(QStringLiteral("ADDRESS"), address));
    rows->addWidget(makeField(Field::addressLine1, QStringLiteral("Address Line 1"), address));
    rows->addWidget(makeField(Field::addressLine2, QStringLiteral("Address Line 2"), address));
    rows->addWidget(fieldRow(address, {makeField(Field::postalCode, QStringLiteral("Postal Code"), address),
                                       makeField(Field::stateProvince, QStringLiteral("State / Province"), address)}));
    column->addWidget(address);

    // Representation brings its own builder because its content changes after the form is built,
    // unlike the plain fields around it.
    column->addWidget(buildRepresentationSection(further));

    QWidget *notes = formSection(further, rows);
    rows->addWidget(sectionCaption(QStringLiteral("NOTES"), notes));
    // This layout starts without a parent and gets one at addLayout below. Its widgets are created
    // on notes directly, so they have an owner throughout.
    auto *entry = new QVBoxLayout();
    entry->setSpacing(4);
    QFont label = monoFont(9);
    label.setLetterSpacing(QFont::AbsoluteSpacing, 0.2);
    entry->addWidget(new FormText(QStringLiteral("Notes"), label, [] { return atOpacity(secondaryLabelColor(), 0.7); }, notes));
    // The note is a multi-line editor and not a LabeledTextField, so it is missing from m_fields
    // and the constructor has to fill and update it separately.
    m_notes = new QPlainTextEdit(notes);
    m_notes->setFont(interFont(12));
    m_notes->setFixedHeight(80);
    m_notes->setFrameShape(QFrame::NoFrame);
    styleFormEditor(m_notes, 0.4);
    m_notes->setAccessibleName(QStringLiteral("Notes"));
    // textChanged also fires when the form itself calls setPlainText. Say the model's note becomes
    // "A": the editor is set to "A", this handler compares "A" with "A" and stops, so the model
    // does not get its own value back as an edit.
    connect(m_notes, &QPlainTextEdit::textChanged, this, [this] {
        if (m_notes->toPlainText() != m_model->text(Field::notes))
            m_model->setText(Field::notes, m_notes->toPlainText());
    });
    entry->addWidget(m_notes);
    rows->addLayout(entry);
    column->addWidget(notes);
    return further;
}

// Lays out two things that refreshRepresentation later controls: an empty column for the linked
// representatives, and three blocks of typed fields for agent, manager and publicist. The blocks
// are built once and only change visibility, so text typed into them survives.
QWidget *LegacyContactFormView::buildRepresentationSection(QWidget *parent)
{
    QVBoxLayout *rows = nullptr;
    QWidget *section = formSection(parent, rows);
    rows->addWidget(sectionCaption(QStringLiteral("REPRESENTATION"), section));
    // The links get a widget of their own so that clearing them cannot touch the caption or the
    // typed blocks. refreshRepresentation finds this widget again through parentWidget and makes
    // it the owner of the new rows.
    auto *links = new QWidget(section);
    m_representationLinks = new QVBoxLayout(links);
    m_representationLinks->setContentsMargins(0, 0, 0, 0);
    m_representationLinks->setSpacing(16);
    rows->addWidget(links);
    const std::pair<QString, QString> capacities[] = {{QStringLiteral("agent"), QStringLiteral("Agent")},
                                                      {QStringLiteral("manager"), QStringLiteral("Manager")},
                                                      {QStringLiteral("publicist"), QStringLiteral("Publicist")}};
    // The rows run in the same order as capacities, and the columns are name, email, phone. Index
    // 1 thus pairs "manager" with managerName, managerEmail and managerPhone; a reordering in one
    // table needs the same in the other.
    const Field fields[3][3] = {{Field::agentName, Field::agentEmail, Field::agentPhone},
                                {Field::managerName, Field::managerEmail, Field::managerPhone},
                                {Field::publicistName, Field::publicistEmail, Field::publicistPhone}};
    for (int index = 0; index < 3; ++index) {
        const auto &[capacity, word] = capacities[index];
        auto *block = new FormPane([] { return atOpacity(form_colors::fieldFill(), 0.2); }, 6, section);
        auto *column = new QVBoxLayout(block);
        column->setContentsMargins(8, 8, 8, 8);
        column->setSpacing(4);
        column->addWidget(new FormText(word.toUpper(), monoFont(9, FontWeight::Bold), [] { return secondaryLabelColor(); },
                                       block, 0.3));
        // The word doubles as caption prefix, so index 0 gives "Agent Name", "Agent Email" and
        // "Agent Phone", side by side at equal width.
        column->addWidget(fieldRow(block, {makeField(fields[index][0], word + QStringLiteral(" Name"), block),
                                           makeField(fields[index][1], word + QStringLiteral(" Email"), block),
                                           makeField(fields[index][2], word + QStringLiteral(" Phone"), block)}));
        // The lower-case capacity is the key that refreshRepresentation passes to
        // showsRepresentativeFields, so it has to match the words the model uses.
        m_representativeBlocks.insert(capacity, block);
        rows->addWidget(block);
    }
    return section;
}

// Runs at each refresh, which may be at each model change. It sums up what should be shown in a
// state string and rebuilds the link rows only when that string differs from the last one.
void LegacyContactFormView::refreshRepresentation()
{
    const LegacyContactFormModel &model = *m_model;
    const bool editing = !model.isCreate();
    QString state;
    // Only an existing contact can be loading or failed. A create without a representation goes to
    // the last branch and shows no link rows.
    if (editing && !model.representation())
        state = model.representationFailed() ? QStringLiteral("failed") : QStringLiteral("loading");
    else if (model.representation())
        state = QStringLiteral("loaded:") + QString::number(qHash(model.representation()->toJson().keys().join(u',')))
            + QString::number(model.representation()->links.size());
    else
        state = QStringLiteral("create");
    // Visibility is set before the early return below, since showsRepresentativeFields may answer
    // differently while the state string stays the same. During loading and after a failure the
    // blocks stay hidden, whatever the model says of them.
    for (auto it = m_representativeBlocks.cbegin(); it != m_representativeBlocks.cend(); ++it)
        it.value()->setVisible(state != QLatin1String("failed") && state != QLatin1String("loading")
                               && model.showsRepresentativeFields(it.key()));
    if (state == m_shownRepresentation)
        return;
    // From here on the rows are rebuilt from nothing, so each branch below adds everything its
    // state needs.
    m_shownRepresentation = state;
    clearLayout(m_representationLinks);
    QWidget *host = m_representationLinks->parentWidget();
    if (state == QLatin1String("loading")) {
        m_representationLinks->addWidget(new FormText(QStringLiteral("Loading…"), interFont(11), form_colors::muted, host));
        return;
    }
    if (state == QLatin1String("failed")) {
        m_representationLinks->addWidget(new FormText(QString::fromUtf8(LegacyContactFormModel::kRepresentationFailedText),
                                                      interFont(12), form_colors::warning, host));
        auto *retry = new OrvoCompactButton(QStringLiteral("[ TRY AGAIN ]"), OrvoCompactButton::Kind::secondary, host);
        // The click only asks the model to load again. This row goes away when a later refresh
        // finds a state other than "failed".
        connect(retry, &QAbstractButton::clicked, this, [this] { m_model->loadRepresentation(); });
        m_representationLinks->addWidget(retry, 0, Qt::AlignLeft);
        return;
    }
    // A create without a representation ends here with the column already cleared, which also
    // removes rows left from an earlier state.
    if (!model.representation())
        return;
    for (const PersonRepresentation::Link &link : model.representation()->links) {
        auto *entry = new QWidget(host);
        auto *column = new QVBoxLayout(entry);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        column->addWidget(new FormText(link.capacity.toUpper(), monoFont(10, FontWeight::Bold), form_colors::muted, entry, 0.5));
        column->addWidget(new FormText(link.person.name.toUpper(), interFont(13, FontWeight::Bold), form_colors::ink, entry));
        // Email comes before phone, and an absent one leaves no gap. The values can be selected
        // with the mouse so that they can be copied.
        for (const std::optional<QString> &line : {link.person.email, link.person.phone}) {
            if (line) {
                auto *text = new FormText(*line, interFont(12), form_colors::ink, entry);
                text->setTextInteractionFlags(Qt::TextSelectableByMouse);
                column->addWidget(text);
            }
        }
        m_representationLinks->addWidget(entry);
    }
}

// Builds the frame with an empty list and hides it; refreshDuplicates fills the list and decides
// on visibility. The rows column must exist before the first refresh, which may clear it.
QWidget *LegacyContactFormView::buildDuplicatePanel(QWidget *parent)
{
    auto *panel = new FormPane([] { return atOpacity(form_colors::warning(), 0.08); }, 6, parent);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(4);
    column->addWidget(panelHeading(panel, FormGlyph::Shape::warning, QStringLiteral("POSSIBLE DUPLICATE"), form_colors::warning));
    m_duplicateRows = new QVBoxLayout();
    m_duplicateRows->setSpacing(4);
    column->addLayout(m_duplicateRows);
    panel->hide();
    return panel;
}

// Shows the contacts that may be the same person. The rows are kept while the model's list equals
// the one last shown, so a refresh during typing does not replace a button under the pointer.
void LegacyContactFormView::refreshDuplicates()
{
    const LegacyContactFormModel &model = *m_model;
    m_duplicatePanel->setVisible(!model.duplicateWarning().isEmpty());
    if (model.duplicateWarning() == m_shownDuplicates) {
        // Only the enabled state of the adopt buttons follows the model.
        // Taking one links it: off with the opener's reason while it may not save.
        const bool usable = !model.saving() && model.adapter() && model.adapter()->canSave;
        for (QAbstractButton *button : m_duplicatePanel->findChildren<QAbstractButton *>())
            setWriteControlState(*button, usable, model.adapterRefusal());
        return;
    }
    // The copy is what the next refresh compares with, and the loop below reads from it.
    m_shownDuplicates = model.duplicateWarning();
    clearLayout(m_duplicateRows);
    bool awaitingReview = false;
    for (const LegacyContactDuplicate &duplicate : m_shownDuplicates) {
        // A contact awaiting review is listed but cannot be taken: it gets plain text even when an
        // adapter is there.
        const bool pending = duplicate.directoryStatus == QStringLiteral("pending_review");
        awaitingReview = awaitingReview || pending;
        auto *row = new QHBoxLayout();
        row->setSpacing(8);
        // Without an adapter there is nothing to link the contact to, so the name is shown as
        // text. Otherwise it becomes a button labelled with the name, a dot and the adapter's
        // existingLabel.
        if (!model.adapter() || pending) {
            row->addWidget(new FormText(duplicate.displayName, interFont(11, FontWeight::Medium), form_colors::ink,
                                        m_duplicatePanel));
        } else {
            auto *adopt = new FormTextButton(duplicate.displayName + QStringLiteral(" · ") + model.adapter()->existingLabel,
                                             interFont(11, FontWeight::Medium), form_colors::ink, m_duplicatePanel);
            // A fresh button needs its state at once, because the branch above that updates
            // existing buttons is not reached in the same refresh.
            setWriteControlState(*adopt, model.adapter()->canSave && !model.saving(), model.adapterRefusal());
            // The duplicate is captured by value. A reference would point into m_shownDuplicates,
            // which is replaced when the list changes.
            connect(adopt, &QAbstractButton::clicked, this, [this, duplicate] { m_model->useExistingContact(duplicate); });
            row->addWidget(adopt);
        }
        if (duplicate.organization && !duplicate.organization->isEmpty())
            row->addWidget(new FormText(QStringLiteral("· ") + *duplicate.organization, monoFont(10),
                                        [] { return secondaryLabelColor(); }, m_duplicatePanel));
        if (pending)
            row->addWidget(new FormText(QStringLiteral("· AWAITING REVIEW"), monoFont(9, FontWeight::Semibold),
                                        form_colors::warning, m_duplicatePanel, 0.3));
        row->addStretch(1);
        m_duplicateRows->addLayout(row);
    }
    // One note serves all pending rows: with three duplicates of which two are pending, it appears
    // once, below the last row.
    if (awaitingReview) {
        auto *note = new FormText(QString::fromUtf8(LegacyContactFormModel::kPendingReviewText), monoFont(9),
                                  [] { return secondaryLabelColor(); }, m_duplicatePanel);
        note->setWordWrap(true);
        m_duplicateRows->addWidget(note);
    }
}

// Builds the red panel without its message and hidden. refresh shows it while sovereignLockApplies
// holds, and writes the member's name into the text when the model has a sovereignBlock.
QWidget *LegacyContactFormView::buildLockPanel(QWidget *parent)
{
    auto *panel = new FormPane([] { return atOpacity(form_colors::danger(), 0.08); }, 6, parent);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(8);
    column->addWidget(panelHeading(panel, FormGlyph::Shape::lock, QStringLiteral("SOVEREIGN DATA LOCK"), form_colors::danger));
    m_lockMessage = new FormText(QString(), interFont(11), [] { return secondaryLabelColor(); }, panel);
    // Our own emphasis around the member's name, which is escaped first.
    m_lockMessage->setTextFormat(Qt::RichText);
    m_lockMessage->setWordWrap(true);
    column->addWidget(m_lockMessage);
    QFont hintFont = monoFont(10);
    hintFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.2);
    auto *hint = new FormText(QStringLiteral("To keep your own notes on them, open the existing Orvo contact and use "
                                             "'Create Tenant Record'."),
                              hintFont, [] { return atOpacity(secondaryLabelColor(), 0.7); }, panel);
    hint->setWordWrap(true);
    column->addWidget(hint);
    panel->hide();
    return panel;
}

} // namespace orvo
