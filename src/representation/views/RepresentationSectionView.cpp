/*
 * Shows a RepresentationSectionModel as a widget and sends clicks back to it. The constructor lays
 * out a fixed frame with four sheet hosts and a confirmation window, then connects change signals
 * from the model and the app state to rebuild(). That method turns the model's state into an
 * ordered list of keyed parts, keeps the widgets whose key still matches, and brings the sheets
 * and the confirmation into line. Buttons call the model instead of altering the view, so state
 * has one home. The coroutine helpers carry writes from the sheets' forms to the model through
 * guarded pointers, since a callback may run after the model is gone.
 */
#include "representation/views/RepresentationSectionView.h"

#include "appstate/AppState.h"
#include "design/kit/ActionText.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include "design/sheet/SheetHost.h"
#include "directory/DirectoryState.h"
#include "representation/ManualRepresentativeModel.h"
#include "representation/RepresentationContactSearch.h"
#include "representation/RepresentationLinkEditorModel.h"
#include "representation/views/ManualRepresentativeFormView.h"
#include "representation/views/RepresentationBrandPanelInputs.h"
#include "representation/views/RepresentationDirectoryDestination.h"
#include "representation/views/RepresentationLinkEditorView.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "editorial/EditorialText.h"

#include <QDesktopServices>
#include <QDialog>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

namespace {

DynamicColor sectionMuted()
{
    return palette::entry(palette::Name::textSecondary);
}

QLabel *sectionSelectable(const QString &text, QWidget *parent)
{
    QLabel *label = themedLabel(text, interFont(12), palette::entry(palette::Name::textPrimary), parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// A flat text button (a name, a client) that opens a person.
QToolButton *sectionTextButton(const QString &text, const QFont &font, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setText(plainActionText(text));
    button->setFont(font);
    // Reachable with the Tab key, while a mouse click leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::TabFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(QStringLiteral("Open Directory contact"));
    return button;
}

// An address that opens a new message when it is one; else selectable text.
QWidget *sectionEmail(const QString &value, QWidget *parent)
{
    const std::optional<QUrl> url = mailtoUrl(value);
    if (!url)
        return sectionSelectable(value, parent);
    QLabel *label = themedLabel(value, interFont(12), palette::entry(palette::Name::info), parent);
    label->setCursor(Qt::PointingHandCursor);
    label->setAccessibleName(value);
    // QLabel has no clicked signal, so a small event filter stands in for one. It only overrides a
    // virtual function, with no signals or slots of its own, so a local struct without Q_OBJECT is
    // enough.
    struct Opener : QObject
    {
        QUrl url;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::MouseButtonRelease
                && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
                QDesktopServices::openUrl(url);
                // Consumes the left-button release. Other events return false and reach the label
                // as usual.
                return true;
            }
            return false;
        }
    };
    auto *opener = new Opener;
    // The label owns its filter, so the two go together and the filter needs no cleanup elsewhere.
    opener->setParent(label);
    opener->url = *url;
    label->installEventFilter(opener);
    return label;
}

// Stacks whichever of name, email and phone the fact holds; with none of them the box is simply
// empty. factRow() appends its button to this column, so the box's layout has to stay a
// QVBoxLayout.
QWidget *sectionDetails(const RepresentationFact &fact, Qt::Alignment alignment, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    // A missing value and an empty string count the same: a phone of "" adds no line, just like no
    // phone at all.
    const auto has = [](const std::optional<QString> &v) { return v && !v->isEmpty(); };
    if (has(fact.name)) {
        QLabel *name = sectionSelectable(*fact.name, box);
        name->setFont(interFont(12, FontWeight::Bold));
        column->addWidget(name, 0, alignment);
    }
    if (has(fact.email))
        column->addWidget(sectionEmail(*fact.email, box), 0, alignment);
    if (has(fact.phone))
        column->addWidget(sectionSelectable(*fact.phone, box), 0, alignment);
    return box;
}

using SectionLink = PersonRepresentation::Link;

// The parameters are taken by value so the coroutine's own frame holds them while the write is
// awaited. Had the editor's lambda been the coroutine, its captures would live in the closure and
// could vanish with the dialog.
QCoro::Task<WriteOutcome> sectionPersist(QPointer<RepresentationSectionModel> section, QUuid operation,
                                         EditorialJSON::Object details, std::optional<SectionLink> replacing)
{
    // With the model gone nothing is sent from here, and the editor is told the outcome is
    // unclear. The pointer isn't used again after the await, so losing the model during the write
    // does no harm in this function.
    if (!section)
        co_return WriteOutcome::unclear();
    QCoro::Task<WriteOutcome> write = section->persistLink(operation, std::move(details), std::move(replacing));
    auto awaited = co_await std::move(write);
    co_return awaited;
}

// Like sectionPersist(), but also names the earlier operation that this write follows. The editor
// reaches it through persistAfterUnclear.
QCoro::Task<WriteOutcome> sectionPersistAfter(QPointer<RepresentationSectionModel> section, QUuid earlier,
                                              QUuid operation, EditorialJSON::Object details,
                                              std::optional<SectionLink> replacing)
{
    if (!section)
        co_return WriteOutcome::unclear();
    QCoro::Task<WriteOutcome> write = section->persistLinkAfter(earlier, operation, std::move(details), std::move(replacing));
    auto awaited = co_await std::move(write);
    co_return awaited;
}

// Ends the link of the agent being replaced. Offered to the editor only when it was opened for an
// agent change.
QCoro::Task<WriteOutcome> sectionRemoveAgent(QPointer<RepresentationSectionModel> section, SectionLink link)
{
    if (!section)
        co_return WriteOutcome::unclear();
    QCoro::Task<WriteOutcome> write = section->endReplacedAgent(std::move(link));
    auto awaited = co_await std::move(write);
    co_return awaited;
}

// The write reloaded the section already; the editor only closes.
QCoro::Task<void> sectionEditorSaved(QPointer<RepresentationSectionModel> section, bool replacing)
{
    // Each close call belongs to its own sheet: syncSheets() reads editorOpen() for one and
    // replacing() for the other, so the flag must match the way the editor was opened.
    if (section)
        replacing ? section->closeAgentChange() : section->closeLinkEditor();
    // Nothing is awaited here; the co_return is what makes the function a coroutine and so gives
    // the callback the Task it has to return.
    co_return;
}

// Waits for the model's own follow-up, so the form's saved task finishes only once that has
// finished.
QCoro::Task<void> sectionManualSaved(QPointer<RepresentationSectionModel> section)
{
    if (!section)
        co_return;
    QCoro::Task<void> after = section->manualSaved();
    co_await std::move(after);
}

} // namespace

RepresentationSectionView::RepresentationSectionView(RepresentationSectionModel *model, QWidget *parent,
                                                     RepresentationViewSeams seams)
    : QWidget(parent)
    , m_model(model)
    , m_seams(std::move(seams))
{
    setObjectName(QStringLiteral("representationSection"));
    setFont(interFont(12));
    m_stack = new QVBoxLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(9);
    const auto &in = m_model->inputs();
    // Three cases: in a dossier, any layer but member gets the brand panel; in a dossier, the
    // member layer gets neither panel nor heading; outside a dossier there is the plain heading.
    if (in.embeddedInDossier && in.layer != RepresentationSectionModel::Layer::member) {
        m_brandPanel = brandPanel();
        m_stack->addWidget(m_brandPanel);
    } else if (!in.embeddedInDossier) {
        m_stack->addWidget(themedLabel(QStringLiteral("REPRESENTATION"), monoFont(10), sectionMuted(), this));
    }
    // A layout of its own for the changing parts, so rebuild() can empty it without touching the
    // heading or panel above.
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(9);
    m_stack->addLayout(m_body);

    // May be null, hence the check before the gate's signals are connected below.
    AppState *gate = m_model->appState();
    // Each host gets two callbacks: one builds the content inside the dialog it is given, the
    // other calls the model's matching close method. This one passes no link, which makes
    // buildEditor() set up a new link.
    m_editorSheet = new SheetHost(
        this, gate, [this](QDialog &dialog) { return buildEditor(dialog, std::nullopt); },
        [this] { m_model->closeLinkEditor(); });
    // Same editor, but replacing() is read when the content is built, so it takes the link the
    // model holds at that moment.
    m_agentSheet = new SheetHost(
        this, gate, [this](QDialog &dialog) { return buildEditor(dialog, m_model->replacing()); },
        [this] { m_model->closeAgentChange(); });
    m_manualSheet = new SheetHost(
        this, gate, [this](QDialog &dialog) { return buildManual(dialog); }, [this] { m_model->closeManual(); });
    m_destinationSheet = new SheetHost(
        this, gate, [this](QDialog &dialog) { return buildDestination(dialog); },
        [this] { m_model->closeDestination(); });
    // The message starts empty because rebuild() sets it from the model before presenting the
    // window.
    m_confirmation = new OrvoWindowConfirmation(this, QStringLiteral("Unlink representative?"), QString(),
                                                QStringLiteral("Unlink"), QStringLiteral("Cancel"), true);
    // Tells the model that the window is no longer up, separately from the confirm and cancel
    // signals connected below.
    connect(m_confirmation, &OrvoWindowConfirmation::presentedChanged, this, [this](bool presented) {
        if (!presented)
            m_model->confirmationClosed();
    });
    connect(m_confirmation, &OrvoWindowConfirmation::confirmed, m_model, &RepresentationSectionModel::confirmUnlink);
    connect(m_confirmation, &OrvoWindowConfirmation::cancelled, m_model, &RepresentationSectionModel::cancelUnlink);
    connect(m_model, &WorkspaceStore::changed, this, &RepresentationSectionView::rebuild);
    // The gate and the ready phase (a workspace made read-only) move the refusal.
    if (gate) {
        connect(gate, &AppState::sessionGateChanged, this, &RepresentationSectionView::rebuild);
        connect(gate, &AppState::phaseChanged, this, &RepresentationSectionView::rebuild);
    }
    // No signal has arrived yet, so the current state is drawn here. It has to come last:
    // rebuild() uses the four hosts, the confirmation and m_body without null checks.
    rebuild();
}

RepresentationSectionView::~RepresentationSectionView() = default;

// Called once, from the constructor. The panel sits outside m_body, so rebuild() neither replaces
// it nor gives it a key.
QWidget *RepresentationSectionView::brandPanel()
{
    const RepresentationBrandPanelInputs panel = representationBrandPanelInputs(m_model);
    // Until the brand library hands in its panel, the place stays empty.
    QWidget *made = m_seams.brandPanel ? m_seams.brandPanel(panel, this) : new QWidget(this);
    made->setObjectName(QStringLiteral("brandPanel"));
    return made;
}

// Serves both editor sheets; whether a link is passed decides between adding a representative and
// changing an agent. The callbacks hold copies and a guarded model pointer, so they don't depend
// on this call's locals or on the view.
QWidget *RepresentationSectionView::buildEditor(QDialog &dialog, std::optional<PersonRepresentation::Link> replacing)
{
    const auto &in = m_model->inputs();
    QPointer<RepresentationSectionModel> section(m_model);
    RepresentationLinkEditorModel::Inputs editor;
    editor.subjectName = in.person.name;
    editor.replacing = replacing;
    editor.client = in.client;
    // Fixed when the editor is built: the callbacks then close the sheet they came from, whatever
    // replacing() says by the time they run.
    const bool replaces = replacing.has_value();
    editor.close = [section, replaces] {
        if (section)
            replaces ? section->closeAgentChange() : section->closeLinkEditor();
    };
    editor.saved = [section, replaces] { return sectionEditorSaved(section, replaces); };
    editor.persist = [section, replacing](QUuid operation, EditorialJSON::Object details) {
        return sectionPersist(section, operation, std::move(details), replacing);
    };
    editor.persistAfterUnclear = [section, replacing](QUuid operation, EditorialJSON::Object details, QUuid earlier) {
        // The order differs on purpose of the signatures: the editor hands over the earlier id
        // last, the helper takes it first. Both are QUuid, so swapping them would still compile.
        return sectionPersistAfter(section, earlier, operation, std::move(details), replacing);
    };
    // Left unset for a new link, where there is no current agent to remove. The link is copied out
    // of the optional so the callback has its own.
    if (replacing)
        editor.removeCurrentAgent = [section, link = *replacing] { return sectionRemoveAgent(section, link); };
    RepresentationLinkEditorView *made = makeRepresentationLinkEditor(std::move(editor), &dialog);
    // The starting value only; while the sheet is open, rebuild() passes on later changes.
    made->setWriteRefusal(m_model->editorRefusal());
    return made;
}

QWidget *RepresentationSectionView::buildManual(QDialog &dialog)
{
    const auto &in = m_model->inputs();
    QPointer<RepresentationSectionModel> section(m_model);
    ManualRepresentativeModel::Inputs form;
    form.person = in.person;
    // With no manual entry set in the model, the form starts from a blank fact.
    form.fact = m_model->manual().value_or(RepresentationFact{});
    form.client = in.client;
    form.close = [section] {
        if (section)
            section->closeManual();
    };
    form.saved = [section] { return sectionManualSaved(section); };
    // A function and not a fixed value: the form asks for the current refusal, so rebuild() need
    // only tell it that the answer may have changed.
    form.refusal = [section]() -> std::optional<QString> { return section ? section->rightRefusal() : std::nullopt; };
    // Parented to the dialog, like the form view that uses it, so both last as long as the sheet's
    // dialog.
    auto *model = new ManualRepresentativeModel(std::move(form), &dialog);
    model->attach(m_model->appState());
    return new ManualRepresentativeFormView(model, in.makeDirectory, m_seams, &dialog);
}

QWidget *RepresentationSectionView::buildDestination(QDialog &dialog)
{
    QPointer<RepresentationSectionModel> section(m_model);
    return new RepresentationDirectoryDestination(
        m_model->inspecting().value_or(EditorialIdentity{}), m_model->inputs().makeDirectory,
        [section] {
            if (section)
                section->closeDestination();
        },
        m_seams, &dialog);
}

// One-way from model to sheets. When replacing() gains a value, the model's change signal leads
// here and the agent sheet is requested; when it is empty again, the next pass withdraws the
// request. Opening a sheet directly would be undone by the next rebuild().
void RepresentationSectionView::syncSheets()
{
    m_editorSheet->setRequested(m_model->editorOpen());
    m_agentSheet->setRequested(m_model->replacing().has_value());
    m_manualSheet->setRequested(m_model->manual().has_value());
    m_destinationSheet->setRequested(m_model->inspecting().has_value());
}

void RepresentationSectionView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The first show starts the load, so a section that is built but not shown doesn't ask for the
    // record. Showing it again, as after a tab switch, does not refresh.
    if (!m_loadedOnce) {
        m_loadedOnce = true;
        m_model->refresh();
    }
    // The window becoming active again reads the record again.
    if (QWidget *w = window(); w != m_watchedWindow) {
        // The view may have been moved to another window since the last show. Going from window A
        // to B, A loses the filter and B gains it; if A has been destroyed, the QPointer is null
        // and there is nothing to remove.
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = w;
        w->installEventFilter(this);
    }
}

bool RepresentationSectionView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::WindowActivate)
        m_model->windowActivated();
    // The activation is only observed, not consumed, so the window still handles it.
    return QWidget::eventFilter(watched, event);
}

namespace {

// The kind keeps parts with equal content apart: the same fact as a "shared" and as a "manual" row
// gives two keys. QJsonObject keeps its names sorted, so equal content gives equal text whatever
// the order of insertion. With nothing to show, the key is just "retry:{}".
QString partKey(const QString &kind, const QJsonObject &shown)
{
    return kind + QLatin1Char(':') + QString::fromUtf8(QJsonDocument(shown).toJson(QJsonDocument::Compact));
}

} // namespace

// Runs on each change signal, so it must be cheap and harmless to repeat. It first matches the
// sheets, then lists the wanted parts, swaps widgets only if the keys differ, and last updates in
// place whatever the keys leave out.
void RepresentationSectionView::rebuild()
{
    syncSheets();

    // What the body shows, part by part; every part's key holds all it
    // depends on, so an equal key may keep its widget.
    struct WantedPart
    {
        QString key;
        // Called only for a part that finds no kept widget, so an unchanged row is not built
        // again.
        std::function<QWidget *()> make;
        Qt::Alignment align;
    };
    QList<WantedPart> wanted;
    const std::optional<QString> refusal = m_model->writeRefusal();
    // Two entries because the text alone can't tell no refusal from a refusal with empty text:
    // both give "". The first is refused=false and the second refused=true, which matters as
    // sayWhyOff() disables on either text.
    QJsonObject controls{{QStringLiteral("refusal"), refusal.value_or(QString())},
                         {QStringLiteral("refused"), refusal.has_value()}};
    switch (m_model->body()) {
    case RepresentationSectionModel::Body::error: {
        // Dereferenced without a check: Body::error relies on error() holding a value.
        const QString error = *m_model->error();
        wanted.append({partKey(QStringLiteral("error"), {{QStringLiteral("text"), error}}),
                       [this, error] {
                           QLabel *text = themedLabel(error, interFont(12), palette::entry(palette::Name::warning), this,
                                                      QStringLiteral("error"));
                           text->setWordWrap(true);
                           return text;
                       },
                       {}});
        // The key holds no error text, so when a second failure brings another message only the
        // label is replaced and the button keeps its focus.
        wanted.append({partKey(QStringLiteral("retry"), {}),
                       [this] {
                           auto *retry = new OrvoCompactButton(QStringLiteral("Try again"),
                                                               OrvoCompactButton::Kind::secondary, this);
                           retry->setObjectName(QStringLiteral("retry"));
                           connect(retry, &QAbstractButton::clicked, m_model, &RepresentationSectionModel::retry);
                           return retry;
                       },
                       Qt::AlignLeft});
        break;
    }
    case RepresentationSectionModel::Body::loading:
        // A constant key keeps the same bar through repeated changes while loading.
        wanted.append({partKey(QStringLiteral("loading"), {}),
                       [this] {
                           QProgressBar *bar = busyBar(this);
                           bar->setFixedSize(80, 6);
                           return bar;
                       },
                       {}});
        break;
    case RepresentationSectionModel::Body::unavailable:
        if (!m_model->hidesUnavailableNote())
            wanted.append({partKey(QStringLiteral("unavailable"), {}),
                           [this] {
                               return themedLabel(QStringLiteral("Representative details unavailable."), interFont(12),
                                                  sectionMuted(), this, QStringLiteral("unavailable"));
                           },
                           {}});
        break;
    case RepresentationSectionModel::Body::record: {
        // These rows have no button, so the refusal is left out of their key and a change of it
        // doesn't rebuild them.
        for (const RepresentationFact &fact : m_model->memberSharedRows())
            wanted.append({partKey(QStringLiteral("shared"), fact.toJson()),
                           [this, fact] { return factRow(fact, QStringLiteral("Shared by member"), false); },
                           {}});
        if (m_model->showsLinkButton())
            wanted.append({partKey(QStringLiteral("link"), controls),
                           [this] {
                               auto *link = new OrvoCompactButton(QStringLiteral("[ LINK REPRESENTATIVE ]"),
                                                                  OrvoCompactButton::Kind::secondary, this);
                               link->setObjectName(QStringLiteral("linkRepresentative"));
                               sayWhyOff(link);
                               connect(link, &QAbstractButton::clicked, m_model,
                                       &RepresentationSectionModel::openLinkEditor);
                               return link;
                           },
                           Qt::AlignRight});
        const bool editable = m_model->editable();
        QJsonObject rowControls = controls;
        // Decides whether a row gets its button at all, so it belongs in the key along with the
        // refusal.
        rowControls.insert(QStringLiteral("editable"), editable);
        for (const PersonRepresentation::Link &link : m_model->linkRows()) {
            // The running unlink is left out of this key; it is applied in place further down, so
            // starting one doesn't replace the rows.
            QJsonObject shown = link.toJson();
            shown.insert(QStringLiteral("controls"), rowControls);
            wanted.append({partKey(QStringLiteral("representative"), shown),
                           [this, link, editable] { return linkRow(link, editable); },
                           {}});
        }
        for (const RepresentationFact &fact : m_model->manualRows()) {
            QJsonObject shown = fact.toJson();
            shown.insert(QStringLiteral("controls"), rowControls);
            wanted.append({partKey(QStringLiteral("manual"), shown),
                           [this, fact, editable] { return factRow(fact, QStringLiteral("Manual entry"), editable); },
                           {}});
        }
        const QList<PersonRepresentation::Client> clients = m_model->clientRows();
        // The heading appears only with at least one client under it.
        if (!clients.isEmpty())
            wanted.append({partKey(QStringLiteral("represents"), {}),
                           [this] { return themedLabel(QStringLiteral("REPRESENTS"), monoFont(10), sectionMuted(), this); },
                           {}});
        for (const PersonRepresentation::Client &client : clients)
            wanted.append({partKey(QStringLiteral("client"), client.toJson()),
                           [this, client] {
                               QToolButton *button = sectionTextButton(client.label(), interFont(12), this);
                               button->setAccessibleName(client.label());
                               connect(button, &QToolButton::clicked, this,
                                       [this, person = client.person] { m_model->inspect(person); });
                               return button;
                           },
                           Qt::AlignLeft});
        break;
    }
    }

    // The sizes are compared first, which also keeps the index into m_parts within range. Order
    // counts: keys A, B against B, A are not the same, and the widgets are laid out again without
    // being remade.
    bool same = wanted.size() == m_parts.size();
    for (qsizetype i = 0; same && i < wanted.size(); ++i)
        same = wanted.at(i).key == m_parts.at(i).key;
    if (!same) {
        // Parts still shown keep their widgets, so the focus or a press in
        // one survives a change elsewhere in the section.
        QList<ShownPart> old = std::exchange(m_parts, {});
        // Deleting a layout item leaves its widget alive as a child of the view, which is what
        // lets the loop below put it back.
        while (QLayoutItem *item = m_body->takeAt(0))
            delete item;
        // With A, B, C shown and A, C, D wanted: A and C are taken out of the old list and reused,
        // D is made, and B stays behind to be removed after the loop.
        for (const WantedPart &part : std::as_const(wanted)) {
            QWidget *widget = nullptr;
            for (qsizetype i = 0; i < old.size(); ++i) {
                if (old.at(i).key == part.key) {
                    // Taken out of the old list, so two parts with equal keys can't both claim one
                    // widget; the second finds another match or is made new.
                    widget = old.takeAt(i).widget;
                    break;
                }
            }
            if (!widget)
                widget = part.make();
            m_body->addWidget(widget, 0, part.align);
            m_parts.append({part.key, widget});
        }
        for (const ShownPart &gone : std::as_const(old)) {
            // Hidden at once because deletion waits for the event loop, and a widget no longer in
            // the layout would stay visible until then. The deletion is deferred since this may be
            // running inside a click of the very button being removed.
            gone.widget->hide();
            gone.widget->deleteLater();
        }
    }
    // An unlink running holds the other unlinks, in place.
    for (const ShownPart &part : std::as_const(m_parts)) {
        // Finds the buttons by the object name linkRow() gives them, so the two must change
        // together. The refusal is tested as well, or the end of an unlink would enable buttons
        // that are refused.
        for (auto *unlink : part.widget->findChildren<OrvoCompactButton *>(QStringLiteral("unlink")))
            unlink->setEnabled(!m_model->unlinking() && !refusal);
    }
    // An editor open over the section follows the refusal too, and the
    // record's right read again while it is open.
    for (SheetHost *sheet : {m_editorSheet, m_agentSheet}) {
        // A sheet with no content gives a null pointer here and is skipped.
        if (auto *editor = qobject_cast<RepresentationLinkEditorView *>(sheet->content()))
            editor->setWriteRefusal(m_model->editorRefusal());
    }
    if (auto *manual = qobject_cast<ManualRepresentativeFormView *>(m_manualSheet->content()))
        manual->model()->refusalMayHaveChanged();
    // Set before presenting, so the window opens with the text for the link in question.
    m_confirmation->setMessage(m_model->unlinkMessage());
    // Acts only where window and model disagree, so rebuilds that happen while the question is up
    // leave it alone.
    if (m_model->ending() && !m_confirmation->isPresented())
        m_confirmation->setPresented(true);
    else if (!m_model->ending() && m_confirmation->isPresented())
        m_confirmation->setPresented(false);
}

// Puts label, note, details and actions into one row, in one of two layouts. The details and the
// actions become children of the row, so dropping the row deletes them too, and rebuild() can find
// the unlink button beneath it. A null actions widget or an empty note takes no space.
QWidget *RepresentationSectionView::rowFrame(const QString &capacity, const QString &note, QWidget *details,
                                             QWidget *actions)
{
    auto *row = new QWidget(this);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(16);
    auto *left = new QVBoxLayout;
    if (m_model->inputs().embeddedInDossier) {
        // Dossier: the capacity label and actions left, details and note right.
        left->setSpacing(9);
        left->addWidget(themedLabel(capacity.toUpper(), monoFont(10), sectionMuted(), row, QStringLiteral("capacity")));
        if (actions)
            left->addWidget(actions, 0, Qt::AlignLeft);
        // Keeps the label and button at the top when the details beside them are taller.
        left->addStretch(1);
        line->addLayout(left);
        line->addStretch(1);
        auto *right = new QVBoxLayout;
        right->setSpacing(3);
        right->addWidget(details, 0, Qt::AlignRight);
        if (!note.isEmpty())
            right->addWidget(themedLabel(note, monoFont(9), sectionMuted(), row, QStringLiteral("note")), 0,
                             Qt::AlignRight);
        line->addLayout(right);
    } else {
        // Stacked: "Capacity · note" over the details, actions right.
        left->setSpacing(3);
        // For a manual entry the title is the capitalised capacity followed by " · Manual entry";
        // without a note the separator is dropped too.
        const QString title = note.isEmpty() ? RepresentationLinkEditorModel::capitalised(capacity)
                                             : RepresentationLinkEditorModel::capitalised(capacity) + QStringLiteral(" · ") + note;
        left->addWidget(themedLabel(title, interFont(12), sectionMuted(), row, QStringLiteral("title")));
        left->addWidget(details);
        line->addLayout(left);
        line->addStretch(1);
        if (actions) {
            auto *right = new QVBoxLayout;
            right->setContentsMargins(0, 4, 0, 0);
            right->addWidget(actions);
            right->addStretch(1);
            line->addLayout(right);
        }
    }
    return row;
}

QWidget *RepresentationSectionView::linkRow(const PersonRepresentation::Link &link, bool editable)
{
    // Only the parts that are present are joined: agency "A" and scope "B" give "A · B", scope
    // alone gives "B", and neither gives an empty note, which rowFrame() leaves out.
    QStringList noteParts;
    if (link.agency && !link.agency->isEmpty())
        noteParts.append(*link.agency);
    if (!link.scope.isEmpty())
        noteParts.append(link.scope);
    const Qt::Alignment align = m_model->inputs().embeddedInDossier ? Qt::AlignRight : Qt::AlignLeft;

    auto *details = new QWidget(this);
    auto *column = new QVBoxLayout(details);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    // Upper case is for display only; the click passes on the person as stored.
    QToolButton *name = sectionTextButton(link.person.name.toUpper(), interFont(12, FontWeight::Bold), details);
    name->setObjectName(QStringLiteral("personName"));
    connect(name, &QToolButton::clicked, this, [this, person = link.person] { m_model->inspect(person); });
    column->addWidget(name, 0, align);
    if (link.person.email)
        column->addWidget(sectionEmail(*link.person.email, details), 0, align);
    if (link.person.phone)
        column->addWidget(sectionSelectable(*link.person.phone, details), 0, align);

    QWidget *actions = nullptr;
    if (editable) {
        // An agent is changed through the editor sheet, any other capacity is unlinked after a
        // question. Only the second button takes part in the in-place enabling in rebuild().
        if (link.capacity == QLatin1String("agent")) {
            auto *change = new OrvoCompactButton(QStringLiteral("[ CHANGE AGENT ]"), OrvoCompactButton::Kind::secondary,
                                                 this);
            change->setObjectName(QStringLiteral("changeAgent"));
            sayWhyOff(change);
            connect(change, &QAbstractButton::clicked, this, [this, link] { m_model->changeAgent(link); });
            actions = change;
        } else {
            auto *unlink = new OrvoCompactButton(QStringLiteral("[ UNLINK ]"), OrvoCompactButton::Kind::secondary, this);
            unlink->setObjectName(QStringLiteral("unlink"));
            unlink->setAccessibleName(QStringLiteral("Unlink ") + link.person.name);
            unlink->setEnabled(!m_model->unlinking());
            // Has to follow setEnabled(): it only ever switches off, so a refusal wins. The other
            // way round, the line above could enable a refused button.
            sayWhyOff(unlink);
            // Only raises the question. The model's ending() makes rebuild() present the
            // confirmation, and its confirmed signal is what calls confirmUnlink().
            connect(unlink, &QAbstractButton::clicked, this, [this, link] { m_model->askUnlink(link); });
            actions = unlink;
        }
    }
    return rowFrame(link.capacity, noteParts.join(QStringLiteral(" · ")), details, actions);
}

// There is no branch that switches a button back on. That works because the refusal is part of the
// key of the parts that call this, so once it is lifted they are built anew, enabled and without
// the tooltip.
void RepresentationSectionView::sayWhyOff(QAbstractButton *button) const
{
    // A read-only workspace or a paused session: off, with the reason.
    if (const std::optional<QString> refusal = m_model->writeRefusal()) {
        button->setEnabled(false);
        button->setToolTip(*refusal);
    }
}

// Draws both member-shared facts, without a button, and manual entries, with one if the record is
// editable.
QWidget *RepresentationSectionView::factRow(const RepresentationFact &fact, const QString &note, bool addButton)
{
    const Qt::Alignment align = m_model->inputs().embeddedInDossier ? Qt::AlignRight : Qt::AlignLeft;
    QWidget *details = sectionDetails(fact, align, this);
    if (addButton) {
        auto *add = new OrvoCompactButton(QStringLiteral("[ ADD TO DIRECTORY ]"), OrvoCompactButton::Kind::secondary,
                                          details);
        add->setObjectName(QStringLiteral("addToDirectory"));
        sayWhyOff(add);
        connect(add, &QAbstractButton::clicked, this, [this, fact] { m_model->addToDirectory(fact); });
        // The button joins the details column, under the phone, and not the row's actions place;
        // that is why rowFrame() is given a null actions widget below.
        static_cast<QVBoxLayout *>(details->layout())->addWidget(add, 0, align);
    }
    return rowFrame(fact.capacity, note, details, nullptr);
}

} // namespace orvo
