/*
 * Builds the sheet that drafts a new catalogue item and has the desk create it. The draft lives in
 * the desk: an edited field hands back a copy of the draft with one text changed, a picker hands
 * over an id, and sync() rewrites the widgets from the desk's draft. The draft marks its
 * collection, brand, piece and unit as done separately, and sync() locks the fields of what is
 * done while the rest can still be edited. create() only starts the work; sync() dismisses the
 * sheet once a draft it has seen is gone and the desk's notice reads "recorded".
 */
#include "samples/views/SamplesCreateSheet.h"

#include "design/confirm/OrvoConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/kit/FieldText.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetParts.h"
#include "design/theme/Fonts.h"
#include "samples/SamplesState.h"
#include "samples/views/SamplesComponents.h"
#include "samples/views/SamplesSheetFrame.h"
#include "samples/views/SamplesSheetHeading.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orvo {

namespace {

QComboBox *picker(const QString &name, const QString &objectName, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(objectName);
    box->setAccessibleName(name);
    box->setFont(interFont(13));
    // Its options are records' names: the picker keeps to its column and
    // cuts them, rather than growing to the longest.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(12);
    return box;
}

// The picker's options, replaced only when they changed, so an open popup
// is not rebuilt under the pointer.
void setOptions(QComboBox *box, const QList<std::pair<QString, QString>> &options, const QString &selected)
{
    // The counts are compared first, so the loop does not read past the end of either list; it
    // stops at the first row that differs.
    bool same = box->count() == options.size();
    for (int i = 0; same && i < options.size(); ++i)
        same = box->itemText(i) == options[i].first && box->itemData(i).toString() == options[i].second;
    if (!same) {
        box->clear();
        for (const auto &[text, id] : options)
            box->addItem(text, id);
    }
    // findData() gives -1 for an id that is not listed, and qMax() turns that into row 0. Callers
    // must therefore keep the "create new" entry first, as it is what an empty or unknown
    // selection shows.
    box->setCurrentIndex(qMax(0, box->findData(selected)));
}

// The "create new" rows carry empty data, which comes back as no id. An index outside the list
// reads as empty too.
std::optional<QUuid> idOf(const QComboBox *box, int index)
{
    const QString text = box->itemData(index).toString();
    if (text.isEmpty())
        return std::nullopt;
    return QUuid::fromString(text);
}

} // namespace

SamplesCreateSheet::SamplesCreateSheet(SamplesState &desk, std::function<void()> dismiss, QWidget *parent)
    : SamplesGuardedSheet(parent)
    , m_desk(&desk)
    , m_dismiss(std::move(dismiss))
{
    setObjectName(QStringLiteral("samplesCreateSheet"));
    const SamplesSheetParts parts = buildSamplesSheet(this, desk, QSize(700, 620), QStringLiteral("Add a catalogue item"),
                                                      QStringLiteral("One piece, with its first physical unit."),
                                                      [this] { close(); });
    m_heading = parts.heading;
    m_question = parts.question;
    m_question->setTitle(QStringLiteral("Discard this item draft?"));
    m_question->setMessage(QStringLiteral("Any catalogue records already confirmed by the server are retained."));
    m_question->setConfirmLabel(QStringLiteral("Discard draft"));
    m_question->setCancelLabel(QStringLiteral("Keep editing"));
    // Confirming drops the draft in the desk before the sheet is dismissed, the same order as
    // leave().
    connect(m_question, &OrvoConfirmation::confirmed, this, [this] {
        if (m_desk)
            m_desk->cancelCreator();
        if (m_dismiss)
            m_dismiss();
    });

    const SamplesSheetScroll form = samplesSheetScroll(parts.body, 26, 20);
    parts.column->addWidget(form.scroll, 1);
    QWidget *page = form.scroll->widget();
    QVBoxLayout *column = form.column;

    // Each field writes its text into the draft; without a draft it is dropped.
    auto field = [this, page](const QString &label, QLineEdit *&edit, QString SamplesCreateDraft::*text) {
        auto *box = new SamplesField(label, page);
        edit = box->edit();
        // The name is the label without its spaces: "Piece name" gives samplesCreate_Piecename.
        // Rewording a label therefore renames the object. remove() edits in place, hence the copy.
        edit->setObjectName(QStringLiteral("samplesCreate_") + QString(label).remove(QLatin1Char(' ')));
        connect(edit, &QLineEdit::textEdited, this, [this, text](const QString &typed) {
            if (!m_desk || !m_desk->creator())
                return;
            // The whole draft is handed back with one member changed, so the other texts stay as
            // the desk holds them. When setCreatorTexts() returns false, sync() restores the field
            // from the desk.
            SamplesCreateDraft draft = *m_desk->creator();
            draft.*text = typed;
            if (!m_desk->setCreatorTexts(draft))
                sync();
        });
        return box;
    };

    m_collection = picker(QStringLiteral("Collection"), QStringLiteral("samplesCreateCollection"), page);
    column->addWidget(m_collection);
    // activated is emitted for the user's choice and not for setCurrentIndex(), so sync() can
    // refill the picker without choosing again. By now the box already shows the new row, and the
    // sync() below brings it back to what the desk holds.
    connect(m_collection, &QComboBox::activated, this, [this](int index) {
        if (m_desk)
            m_desk->chooseCreatorCollection(idOf(m_collection, index));
        sync();
    });
    m_newCollection = new QWidget(page);
    auto *block = new QVBoxLayout(m_newCollection);
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(20);
    m_brand = picker(QStringLiteral("Brand"), QStringLiteral("samplesCreateBrand"), m_newCollection);
    block->addWidget(m_brand);
    connect(m_brand, &QComboBox::activated, this, [this](int index) {
        if (m_desk)
            m_desk->chooseCreatorBrand(idOf(m_brand, index));
        sync();
    });
    // field() parents its box to the page; this one moves under the block so that hiding the block
    // hides it as well. It is kept in a member because sync() also hides it on its own, when a
    // brand is already settled.
    m_brandNameBox = field(QStringLiteral("New brand name"), m_brandName, &SamplesCreateDraft::brand);
    m_brandNameBox->setParent(m_newCollection);
    block->addWidget(m_brandNameBox);
    QWidget *collectionBox = field(QStringLiteral("New collection"), m_collectionName, &SamplesCreateDraft::collection);
    collectionBox->setParent(m_newCollection);
    block->addWidget(collectionBox);
    QLabel *privateNote = themedLabel(
        QStringLiteral("The new collection starts private, with a Letter of Responsibility required for requests."),
        interFont(12), samplesColour(palette::Name::textMuted), m_newCollection);
    privateNote->setWordWrap(true);
    block->addWidget(privateNote);
    column->addWidget(m_newCollection);
    m_sharedNote = themedLabel(
        QStringLiteral("This collection is already shared. The new piece will be visible to connected members."),
        interFont(12), samplesColour(palette::Name::warning), page, QStringLiteral("samplesCreateSharedNote"));
    m_sharedNote->setWordWrap(true);
    column->addWidget(m_sharedNote);
    column->addWidget(samplesRule(page));
    column->addWidget(field(QStringLiteral("Piece name"), m_piece, &SamplesCreateDraft::piece));
    column->addWidget(field(QStringLiteral("Description"), m_description, &SamplesCreateDraft::description));
    auto *pair = new QHBoxLayout;
    pair->setSpacing(16);
    pair->addWidget(field(QStringLiteral("Size"), m_size, &SamplesCreateDraft::size));
    pair->addWidget(field(QStringLiteral("Sample reference"), m_reference, &SamplesCreateDraft::reference));
    column->addLayout(pair);
    column->addWidget(field(QStringLiteral("Unit label (optional)"), m_label, &SamplesCreateDraft::label));
    column->addWidget(themedLabel(QStringLiteral("You can add the catalogue image and more sizes after creating the item."),
                                  interFont(12), samplesColour(palette::Name::textMuted), page));
    column->addStretch(1);

    QHBoxLayout *footer = addSamplesSheetFooter(parts, 22, 8);
    m_cancel = new OrvoSecondaryButton(QStringLiteral("[ CANCEL ]"), footer->parentWidget());
    m_cancel->setObjectName(QStringLiteral("samplesCreateCancel"));
    m_create = new OrvoPrimaryButton(QStringLiteral("[ CREATE ITEM ]"), footer->parentWidget());
    m_create->setObjectName(QStringLiteral("samplesCreateMain"));
    footer->addWidget(m_cancel);
    footer->addStretch(1);
    footer->addWidget(m_create);
    connect(m_cancel, &QAbstractButton::clicked, this, &SamplesCreateSheet::close);
    connect(m_create, &QAbstractButton::clicked, this, &SamplesCreateSheet::create);

    // Taken before the first sync(), which would otherwise not know whether a draft was there. A
    // sheet opened without one must not be dismissed by a "recorded" notice left from earlier
    // work.
    m_hadDraft = desk.creator().has_value();
    connect(&desk, &SamplesState::changed, this, &SamplesCreateSheet::sync);
    sync();
}

bool SamplesCreateSheet::pending() const
{
    return m_desk && (m_desk->busy() || m_desk->inventoryPending());
}

bool SamplesCreateSheet::unsaved() const
{
    // The conditional yields a temporary optional, which the const reference keeps alive until the
    // function returns. A missing desk and a missing draft both read as nothing to lose.
    const auto &draft = m_desk ? m_desk->creator() : std::nullopt;
    return draft && (!draft->piece.isEmpty() || !draft->brand.isEmpty());
}

bool SamplesCreateSheet::locked() const
{
    return pending();
}

// Narrower than locked(): a change that waits for its retry locks the sheet but is not being sent.
bool SamplesCreateSheet::sending() const
{
    return m_desk && m_desk->busy();
}

void SamplesCreateSheet::leave()
{
    if (!m_desk)
        return;
    m_desk->cancelCreator();
    if (m_dismiss)
        m_dismiss();
}

// Serves the first attempt and the retry alike; sync() changes just the button's caption and when
// it can be pressed.
void SamplesCreateSheet::create()
{
    // The item shows in the inventory once recorded, selected.
    if (m_desk)
        m_desk->createCatalogueItem(true);
}

void SamplesCreateSheet::sync()
{
    if (!m_desk)
        return;
    SamplesState &desk = *m_desk;
    const std::optional<SamplesCreateDraft> &draft = desk.creator();
    // A draft completed here or from the notice bar's retry ends the sheet.
    // The desk drops the draft before it reloads and says so, so the sheet
    // waits for the recorded notice once the draft is gone.
    if (m_hadDraft && !draft && desk.notice() && desk.notice()->code == QLatin1String("recorded")) {
        // Cleared before the callback, so that a further changed signal cannot dismiss the sheet a
        // second time. The return then keeps the rest of sync() from working on a sheet that has
        // been dismissed.
        m_hadDraft = false;
        if (m_dismiss)
            m_dismiss();
        return;
    }
    // A draft that appears after the sheet was opened counts too, so its completion is recognised
    // later.
    if (draft)
        m_hadDraft = true;
    const bool isPending = pending();
    const bool started = draft && draft->started;
    m_heading->setLocked(isPending);

    // An id counts only with its done flag; until then the picker stands on "Create a new private
    // collection".
    const std::optional<QUuid> chosenCollection =
        draft && draft->collectionDone ? std::optional<QUuid>(draft->collectionId) : std::nullopt;
    const std::optional<QUuid> chosenBrand =
        draft && draft->brandDone ? std::optional<QUuid>(draft->brandId) : std::nullopt;
    // The row data and the selection must be written the same way, since setOptions() compares
    // them as strings. No id becomes an empty string, which idOf() reads back as none.
    auto idText = [](const std::optional<QUuid> &id) { return id ? id->toString(QUuid::WithoutBraces) : QString(); };

    QList<std::pair<QString, QString>> collections{{QStringLiteral("Create a new private collection"), QString()}};
    std::optional<SamplesStockUnit> chosenRow;
    for (const SamplesStockUnit &row : desk.collections()) {
        collections.append({row.brandName + QStringLiteral(" / ") + row.collectionName
                                + (row.exposed ? QStringLiteral(" · Shared") : QStringLiteral(" · Private")),
                            idText(row.collectionId)});
        // Keeps the first matching row; its exposed flag later decides the shared note and the
        // button's caption.
        if (chosenCollection && row.collectionId == *chosenCollection && !chosenRow)
            chosenRow = row;
    }
    // The draft's collection may be missing from the desk's list. Without this extra row the
    // picker would fall back to row 0 and claim that a new collection is being made.
    if (chosenCollection && !chosenRow)
        collections.append({draft->collection, idText(chosenCollection)});
    setOptions(m_collection, collections, idText(chosenCollection));
    m_collection->setEnabled(!isPending && !started);

    QList<std::pair<QString, QString>> brands{{QStringLiteral("Create a new brand"), QString()}};
    for (const SamplesStockUnit &row : desk.brands())
        brands.append({row.brandName, idText(row.brandId)});
    setOptions(m_brand, brands, idText(chosenBrand));
    m_brand->setEnabled(!isPending && !started);
    // Hides the brand picker and both name fields along with the block, as a chosen collection
    // already settles them.
    m_newCollection->setVisible(!chosenCollection);
    m_brandNameBox->setVisible(!(draft && draft->brandDone));
    m_sharedNote->setVisible(chosenRow && chosenRow->exposed);

    // Each field is paired with its draft text and whether its part is done. With the piece done
    // and the unit not, name and description are locked while size, reference and label stay open.
    // The brand name needs no flag, because its box is hidden once the brand is done.
    const std::pair<QLineEdit *, std::pair<QString, bool>> fields[] = {
        {m_brandName, {draft ? draft->brand : QString(), false}},
        {m_collectionName, {draft ? draft->collection : QString(), draft && draft->collectionDone}},
        {m_piece, {draft ? draft->piece : QString(), draft && draft->pieceDone}},
        {m_description, {draft ? draft->description : QString(), draft && draft->pieceDone}},
        {m_size, {draft ? draft->size : QString(), draft && draft->unitDone}},
        {m_reference, {draft ? draft->reference : QString(), draft && draft->unitDone}},
        {m_label, {draft ? draft->label : QString(), draft && draft->unitDone}},
    };
    for (const auto &[edit, state] : fields) {
        // Written only on a difference, so a field being typed in is not reset by its own echo.
        if (edit->text() != state.first)
            showFieldText(*edit, state.first);
        edit->setEnabled(!isPending && !state.second);
    }

    // Names are trimmed for the test, so one made of spaces counts as missing. Description, size,
    // reference and label do not hold the button back here.
    const bool canCreate = draft && !draft->piece.trimmed().isEmpty() && !draft->brand.trimmed().isEmpty()
                           && !draft->collection.trimmed().isEmpty();
    // The draft's own step waiting is retried; another inventory change
    // waiting keeps a new item from starting beside it (it would take the
    // place of the unit that change is for).
    const bool draftPending = desk.creatorPending();
    // With an inventory change pending, creatorPending() tells whose it is: true makes the button
    // a retry, false blocks it and the tooltip says why.
    const bool otherPending = desk.inventoryPending() && !draftPending;
    QString title = QStringLiteral("Create item");
    // The retry caption goes before the shared one, so a waiting draft in a shared collection
    // reads "[ RETRY THE SAME ITEM ]".
    if (draftPending)
        title = QStringLiteral("Retry the same item");
    else if (chosenRow && chosenRow->exposed)
        title = QStringLiteral("Create in shared collection");
    m_create->setText(samplesBracketed(title));
    const std::optional<QString> refusal = m_writeGate.refusal(desk);
    // A retry skips the test of the names, since that draft has already been sent. Being busy or
    // refused turns the button off in both cases.
    m_create->setEnabled(!desk.busy() && (draftPending || (canCreate && !otherPending)) && !refusal);
    // The refusal is named first when both reasons hold, and the tooltip is emptied when neither
    // does.
    m_create->setToolTip(refusal ? *refusal
                         : otherPending
                             ? QStringLiteral("Another inventory change waits for its retry. Retry it from its sheet first.")
                             : QString());
    holdSheetOpenWhileSending({m_cancel}, isPending);
}

} // namespace orvo
