// When the Story sheet builds its head and body again (a digest of what each
// shows changed) and how a new body keeps what the operator had: the scroll
// position and an edit under way.
#include "publishing/screens/story-sheet/StorySheetView.h"

#include "publishing/references/views/EditorialMoodboardView.h"

#include "appstate/AppState.h"
#include "design/confirm/OrvoConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/OrvoFilterMenu.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/panel/EditorialEmptyState.h"
#include "design/sheet/UnavailableFormPage.h"
#include "design/theme/Fonts.h"
#include "design/theme/OrvoTransition.h"
#include "design/theme/Palette.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/shared/views/EditorialPendingActionsView.h"
#include "publishing/stories/StorySheetState.h"
#include "publishing/screens/story-sheet/StoryDocumentComposers.h"
#include "publishing/screens/story-sheet/StorySheetViewParts.h"
#include "publishing/story-documents/StoryDocumentState.h"
#include "publishing/story-documents/views/StoryDocumentsSectionView.h"

#include <QCryptographicHash>
#include <QDialog>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace orvo {

void EditorialStorySheetView::takeDataDigests()
{
    // Hashed once per desk change, not on every change of the sheet (a keystroke of an edit).
    if (m_digestAt == m_sheet.deskChanges() && !m_digest.isEmpty())
        return;
    const EditorialDeskState &desk = m_sheet.desk();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    QCryptographicHash rest(QCryptographicHash::Sha1);
    const auto add = [&hash, &rest](const QJsonObject &record) {
        const QByteArray bytes = QJsonDocument(record).toJson(QJsonDocument::Compact);
        hash.addData(bytes);
        rest.addData(bytes);
    };
    // Only what this sheet shows: another Story's change leaves the body as it is.
    if (const std::optional<EditorialStoryWorkspace> &data = desk.storyData()) {
        const QUuid story = m_sheet.id();
        for (const EditorialStory &row : data->stories) {
            if (row.id != story)
                continue;
            // The head shows the title and brief; the parts below read the
            // revision as they act and follow the history in place.
            QJsonObject record = row.toJson();
            hash.addData(QJsonDocument(record).toJson(QJsonDocument::Compact));
            for (const char *headOnly : {"title", "concept", "revision"})
                record.remove(QLatin1String(headOnly));
            rest.addData(QJsonDocument(record).toJson(QJsonDocument::Compact));
        }
        for (const EditorialCandidate &row : data->candidates) {
            if (row.storyId == story)
                add(row.toJson());
        }
        for (const EditorialOutput &row : data->outputs) {
            if (row.storyId == story)
                add(row.toJson());
        }
        for (const EditorialStoryHistory &row : EditorialStorySheet::storyHistory(data, story))
            hash.addData(QJsonDocument(row.toJson()).toJson(QJsonDocument::Compact));
        for (const EditorialChoice &row : data->owners)
            add(row.toJson());
        for (const EditorialFormat &row : data->formats)
            add(row.toJson());
        hash.addData("|");
        rest.addData("|");
    }
    if (desk.workspace()) {
        for (const EditorialIssue &issue : desk.workspace()->issues) {
            const QByteArray bytes = (issue.id.toString() + issue.name + (issue.archived ? u'a' : u'-')).toUtf8();
            hash.addData(bytes);
            rest.addData(bytes);
        }
    }
    m_digest = QString::fromLatin1(hash.result().toHex());
    m_restDigest = QString::fromLatin1(rest.result().toHex());
    m_digestAt = m_sheet.deskChanges();
}

QString EditorialStorySheetView::signature()
{
    const EditorialDeskState &desk = m_sheet.desk();
    QStringList parts{m_sheet.tab(),
                      m_sheet.panel().value_or(QString()),
                      m_sheet.editing().value_or(QString()),
                      desk.filters().storyStage};
    for (const bool flag : {m_sheet.showRemoved(), m_sheet.showOutputs(), desk.bookingReview().has_value(),
                            m_sheet.coverPreviewIsThisStory(), m_sheet.property("storyHistoryExpanded").toBool()})
        parts.append(flag ? QStringLiteral("1") : QStringLiteral("0"));
    parts.append(QString::number(int(desk.storyPhase())));
    return parts.join(QChar(0x1f));
}

QString EditorialStorySheetView::flagSignature() const
{
    const EditorialDeskState &desk = m_sheet.desk();
    // The desk's notice comes and goes with its saves ("Saving…"); why the
    // console refuses writes can change while every flag stays (a control
    // already off during a write says the new reason), the operator's right
    // read again included.
    QString flags = desk.notice().value_or(QString()) + QChar(0x1f) + desk.writeRefusal().value_or(QString()) + QChar(0x1f);
    for (const bool flag : {m_sheet.canEdit(), m_sheet.isIdle(), desk.canWrite(), desk.writing(),
                            desk.pending().has_value(), m_sheet.candidateInFlight().has_value(), m_sheet.storyWritable()})
        flags.append(flag ? u'1' : u'0');
    return flags;
}

namespace {

// A new body scrolls to where the old one was once its page is laid out
// (its range grows as it is), until the operator scrolls it first.
void keepScrolled(QScrollBar &bar, int scrolled)
{
    auto reached = std::make_shared<QMetaObject::Connection>();
    auto moved = std::make_shared<QMetaObject::Connection>();
    *reached = QObject::connect(&bar, &QScrollBar::rangeChanged, &bar, [&bar, scrolled, reached, moved](int, int max) {
        bar.setValue(std::min(scrolled, max));
        if (max >= scrolled) {
            QObject::disconnect(*reached);
            QObject::disconnect(*moved);
        }
    });
    *moved = QObject::connect(&bar, &QScrollBar::actionTriggered, &bar, [reached, moved] {
        QObject::disconnect(*reached);
        QObject::disconnect(*moved);
    });
}

// An inline edit open across a rebuild: it goes over into the new head as it
// is; its caret, selection and focus go with the old head's hiding, so they
// are put back once it shows again.
struct CarriedEdit
{
    QPointer<QWidget> field;
    bool focused = false;
    int caret = -1;
    int anchor = -1;
    std::optional<QTextCursor> cursor;

    static CarriedEdit from(QWidget *under)
    {
        CarriedEdit carried;
        carried.field = under ? under->findChild<QWidget *>(QStringLiteral("storyEditField")) : nullptr;
        carried.focused = carried.field && carried.field->hasFocus();
        if (auto *line = qobject_cast<QLineEdit *>(carried.field.data())) {
            carried.caret = line->cursorPosition();
            carried.anchor = line->hasSelectedText() ? (line->selectionStart() == carried.caret ? line->selectionEnd()
                                                                                                : line->selectionStart())
                                                     : carried.caret;
        } else if (auto *brief = qobject_cast<QPlainTextEdit *>(carried.field.data())) {
            carried.cursor = brief->textCursor();
        }
        return carried;
    }

    void restore() const
    {
        field->show();
        if (focused)
            field->setFocus(Qt::OtherFocusReason);
        if (auto *line = qobject_cast<QLineEdit *>(field.data())) {
            line->setCursorPosition(anchor);
            line->cursorForward(true, caret - anchor);
        } else if (auto *brief = qobject_cast<QPlainTextEdit *>(field.data()); brief && cursor) {
            brief->setTextCursor(*cursor);
        }
    }
};

} // namespace

void EditorialStorySheetView::rebuildHead()
{
    auto *page = m_head ? m_head->parentWidget() : nullptr;
    auto *column = page ? qobject_cast<QVBoxLayout *>(page->layout()) : nullptr;
    if (!column || column->indexOf(m_head) < 0 || !m_sheet.currentStory()) {
        rebuild();
        return;
    }
    const CarriedEdit carried = m_sheet.editing() ? CarriedEdit::from(m_head) : CarriedEdit();
    QWidget *old = m_head;
    // The new head takes the carried edit out of the old one first.
    QWidget *fresh = story_sheet_parts::head(m_sheet, page, carried.field);
    column->insertWidget(column->indexOf(old), fresh);
    column->removeWidget(old);
    // A button of the old head may be what asked for this: it goes later.
    old->hide();
    old->setParent(nullptr);
    old->deleteLater();
    m_head = fresh;
    fresh->show();
    if (carried.field && carried.field->window() == window())
        carried.restore();
}

void EditorialStorySheetView::rebuild()
{
    const CarriedEdit carried = m_body && m_sheet.editing() ? CarriedEdit::from(m_body) : CarriedEdit();
    auto *oldScroll = qobject_cast<QScrollArea *>(m_body.data());
    const int scrolled = oldScroll ? oldScroll->verticalScrollBar()->value() : 0;
    // The collection outlives a body that does not show it (the Story not
    // read yet after signing in again, another page): its folder editor and
    // viewer keep what was typed until a body takes it back.
    if (m_moodboard && m_body && m_body->isAncestorOf(m_moodboard)) {
        m_moodboard->hide();
        m_moodboard->setParent(this);
    }
    // The old body may be what asked for this (a button in it): it goes later,
    // out of the view at once.
    if (m_body) {
        m_body->hide();
        m_body->setParent(nullptr);
        m_body->deleteLater();
    }
    m_head = nullptr;
    m_body = buildBody(nullptr, carried.field);
    m_bodyHolder->addWidget(m_body);
    if (auto *scroll = qobject_cast<QScrollArea *>(m_body.data()); scroll && scrolled > 0)
        keepScrolled(*scroll->verticalScrollBar(), scrolled);
    if (!carried.field || carried.field->window() != window())
        return;
    m_body->show();
    carried.restore();
}

QWidget *EditorialStorySheetView::buildBody(QWidget *parent, QWidget *carriedEdit)
{
    if (!m_sheet.currentStory()) {
        const bool failed = m_sheet.desk().storyPhase() == EditorialLoad::failed;
        auto *retry = new OrvoSecondaryButton(QStringLiteral("[ TRY AGAIN ]"));
        retry->setObjectName(QStringLiteral("retryStory"));
        EditorialDeskState *desk = &m_sheet.desk();
        connect(retry, &QAbstractButton::clicked, this,
                [this, desk] { story_sheet_parts::start(this, desk->load(true, false, false)); });
        QWidget *state = centredStack(
            parent,
            {themedLabel(failed ? QStringLiteral("Story could not be refreshed") : QStringLiteral("Story unavailable"),
                         interFont(16, FontWeight::Bold), palette::entry(palette::Name::textPrimary), nullptr,
                         QStringLiteral("storyUnavailable")),
             retry},
            16);
        return state;
    }
    auto *scroll = new QScrollArea(parent);
    scroll->setObjectName(QStringLiteral("storyScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    setThemedBackground(scroll->viewport(), palette::entry(palette::Name::canvas));
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(32, 20, 32, 24);
    column->setSpacing(0);
    m_head = story_sheet_parts::head(m_sheet, page, carriedEdit);
    column->addWidget(m_head);
    column->addSpacing(16);
    const qreal padding = m_sheet.isCommissioned() ? 12.0 : 5.0;
    if (m_stripPaddingSet && !m_previewReduceMotion) {
        m_stripPadding->animateTo(padding, 240, orvoEaseOut());
    } else {
        m_stripPadding->jumpTo(padding);
        m_stripPaddingSet = true;
    }
    column->addWidget(story_sheet_parts::commissionBlock(m_sheet, *m_stripPadding, page));
    if (QWidget *panel = story_sheet_parts::panelDisclosure(m_sheet, page))
        column->addWidget(panel);
    column->addSpacing(20);
    const QString &tab = m_sheet.tab();
    if (m_sheet.currentStory()->archived)
        column->addWidget(story_sheet_parts::archivedPage(m_sheet, page, m_creative));
    else if (tab == QLatin1String("Team"))
        column->addWidget(story_sheet_parts::teamPage(m_sheet, page));
    else if (tab == QLatin1String("Files"))
        column->addWidget(story_sheet_parts::filesPage(m_sheet, page, m_creative));
    else
        column->addWidget(story_sheet_parts::workingSections(m_sheet, page, m_opportunities, m_creative));
    const EditorialDeskState &desk = m_sheet.desk();
    QLabel *notice = themedLabel(QString(), interFont(12), palette::entry(palette::Name::textSecondary), page,
                                 QStringLiteral("storyNotice"));
    notice->setContentsMargins(0, 16, 0, 0);
    // While a change is held its review below says it.
    story_sheet_parts::followFlags(*notice, [held = &desk](QWidget &shown) {
        static_cast<QLabel &>(shown).setText(held->notice().value_or(QString()));
        shown.setVisible(!held->pending() && held->notice());
    });
    column->addWidget(notice);
    auto *pending = new EditorialPendingActionsView(m_sheet.desk(), !m_sheet.candidateInFlight(), page);
    story_sheet_parts::followFlags(*pending, [&sheet = m_sheet](QWidget &shown) {
        static_cast<EditorialPendingActionsView &>(shown).setShowsSaving(!sheet.candidateInFlight());
    });
    connect(pending, &EditorialPendingActionsView::completed, &m_sheet, &EditorialStorySheet::clearEditing);
    column->addWidget(pending);
    column->addStretch(1);
    scroll->setWidget(page);
    return scroll;
}

} // namespace orvo
