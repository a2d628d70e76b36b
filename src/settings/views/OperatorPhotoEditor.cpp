/*
 * Lets an operator pick, replace or remove their portrait and shows how the save is going. The
 * widgets are created once, and sync then derives what is visible and enabled from the save flags,
 * the error, the refusal and the store's entry for the bound operator. save is a coroutine: it
 * prepares the file off the GUI thread, writes through the store and, in the welcome form,
 * confirms, pauses and runs the given action. Editor and store can both disappear while it waits,
 * so it checks guarded pointers after its awaits.
 */
#include "settings/views/OperatorPhotoEditor.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/images/BoundedImageDecoder.h"
#include "design/images/OperatorPortrait.h"
#include "design/kit/ShownNow.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WriteControl.h"
#include "design/theme/Fonts.h"
#include "design/theme/MotionPreference.h"
#include "design/theme/OrvoTransition.h"
#include "design/theme/Palette.h"
#include "platform/async/CancelledError.h"
#include "platform/async/OffThread.h"
#include "platform/async/SleepFor.h"
#include "settings/BrandImagePrep.h"
#include "settings/OperatorPortraitStore.h"
#include "settings/views/SettingsLayout.h"

#include <QBoxLayout>
#include <QFileDialog>
#include <QGraphicsOpacityEffect>
#include <QImageReader>
#include <QLabel>
#include <QProgressBar>
#include <QStackedLayout>

namespace orvo {

OperatorPhotoEditor::OperatorPhotoEditor(OperatorPortraitStore *store, QString name, PhotoSaved onPhotoSaved,
                                         ChoosePhotoFile choose, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_name(std::move(name))
    , m_onPhotoSaved(std::move(onPhotoSaved))
    , m_chooseFile(std::move(choose))
{
    setObjectName(QStringLiteral("operatorPhotoEditor"));
    if (!m_chooseFile) {
        m_chooseFile = [](QWidget *owner) {
            // The dialog offers the formats the installed Qt image plugins can read: with png and
            // jpg the filter would be "Images (*.png *.jpg)".
            QStringList patterns;
            for (const QByteArray &format : QImageReader::supportedImageFormats())
                patterns << QStringLiteral("*.") + QString::fromLatin1(format);
            return QFileDialog::getOpenFileName(owner, QString(), QString(),
                                                QStringLiteral("Images (%1)").arg(patterns.join(QLatin1Char(' '))));
        };
    }
    // Every portrait inside follows the store the editor was given.
    if (m_store)
        setOperatorPortraitSource(this, m_store);
    // The form is settled by whether an action was passed, and m_onPhotoSaved is not changed
    // later, so layout choices made here stay in step with sync.
    const bool welcome = isWelcome();
    const int side = welcome ? 80 : 48;

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(8);
    m_group = new QWidget(this);
    QBoxLayout *group = welcome ? static_cast<QBoxLayout *>(new QVBoxLayout(m_group)) : new QHBoxLayout(m_group);
    group->setContentsMargins(0, 0, 0, 0);
    group->setSpacing(16);

    auto *portraitBox = new QWidget(m_group);
    portraitBox->setFixedSize(side, side);
    // Portrait and preview share one fixed box, so switching between them does not move the
    // controls.
    m_portraitStack = new QStackedLayout(portraitBox);
    m_portraitStack->setContentsMargins(0, 0, 0, 0);
    m_portrait = new OperatorPortraitView(std::nullopt, m_name, side, portraitBox);
    m_portrait->setObjectName(QStringLiteral("operatorPhotoPortrait"));
    m_portraitStack->addWidget(m_portrait);
    m_previewLabel = new QLabel(portraitBox);
    m_previewLabel->setObjectName(QStringLiteral("operatorPhotoPreview"));
    m_previewLabel->setAccessibleName(QStringLiteral("Selected profile photo"));
    m_portraitStack->addWidget(m_previewLabel);
    group->addWidget(portraitBox, 0, Qt::AlignCenter);

    auto *controls = new QHBoxLayout;
    controls->setSpacing(8);
    m_statusRow = new QWidget(m_group);
    m_statusRow->setObjectName(QStringLiteral("operatorPhotoStatusRow"));
    m_statusRow->setMinimumHeight(36);
    auto *statusLine = new QHBoxLayout(m_statusRow);
    statusLine->setContentsMargins(0, 0, 0, 0);
    statusLine->setSpacing(8);
    m_statusMark = new QLabel(m_statusRow);
    m_statusMark->setObjectName(QStringLiteral("operatorPhotoSavedMark"));
    setTintedSymbol(m_statusMark, QStringLiteral("checkmark.circle.fill"), 14, settingsGreen());
    statusLine->addWidget(m_statusMark);
    QProgressBar *busy = busyBar(m_statusRow);
    busy->setFixedSize(16, 16);
    m_statusBusy = busy;
    statusLine->addWidget(m_statusBusy);
    m_status = themedLabel({}, interFont(14), palette::entry(palette::Name::textPrimary), m_statusRow,
                           QStringLiteral("operatorPhotoStatus"));
    statusLine->addWidget(m_status);
    // The confirmation fades in over the saving line, at once when motion is reduced.
    auto *fade = new QGraphicsOpacityEffect(m_statusRow);
    m_statusRow->setGraphicsEffect(fade);
    // Starts at full opacity so that the saving line is visible at once; save drops it to 0 just
    // before the confirmation.
    m_confirmation = new OrvoTransition(1.0, this);
    connect(m_confirmation, &OrvoTransition::valueChanged, fade, &QGraphicsOpacityEffect::setOpacity);
    controls->addWidget(m_statusRow);
    m_choose = new OrvoSecondaryButton(QStringLiteral("[ CHOOSE PHOTO ]"), m_group);
    m_choose->setObjectName(QStringLiteral("operatorPhotoChoose"));
    connect(m_choose, &QAbstractButton::clicked, this, &OperatorPhotoEditor::choose);
    controls->addWidget(m_choose);
    m_remove = new OrvoSecondaryButton(QStringLiteral("[ REMOVE ]"), m_group);
    m_remove->setObjectName(QStringLiteral("operatorPhotoRemove"));
    connect(m_remove, &QAbstractButton::clicked, this, [this] {
        QCoro::Task<void> removing = save(std::nullopt);
        QCoro::connect(std::move(removing), this, [] {});
    });
    controls->addWidget(m_remove);
    m_retry = new OrvoSecondaryButton(QStringLiteral("[ RETRY ]"), m_group);
    m_retry->setObjectName(QStringLiteral("operatorPhotoRetry"));
    connect(m_retry, &QAbstractButton::clicked, this, &OperatorPhotoEditor::retry);
    controls->addWidget(m_retry);
    if (!welcome)
        controls->addStretch(1);
    group->addLayout(controls);
    if (!welcome)
        group->addStretch(1);
    outer->addWidget(m_group, 0, welcome ? Qt::AlignHCenter : Qt::Alignment());

    m_message = themedLabel({}, monoFont(10), settingsAlertRed(), this, QStringLiteral("operatorPhotoMessage"));
    // The text can carry a reason that came with a write's outcome, and plain text keeps markup
    // characters in it from being interpreted.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setAlignment(welcome ? Qt::AlignHCenter : Qt::AlignLeft);
    outer->addWidget(m_message);

    // The watch reruns sync when the store reports a change, such as being bound or finishing a
    // load. The direct call below sets the first state, also when there is no store.
    if (m_store)
        m_store->watchOperatorPortraits(this, [this] { sync(); });
    sync();
}

// Rebuilds the visible state from the fields and the store without remembering what it showed
// before, so callers just change a field and call it.
void OperatorPhotoEditor::sync()
{
    const bool welcome = isWelcome();
    // Needs the store, the tenant and the operator together; this is also what allows the actor to
    // be dereferenced below. Unbound, the editor hides its buttons and the status row.
    const bool bound = m_store && m_store->tenant() && m_store->actor();
    const std::optional<QUuid> actor = m_store ? m_store->actor() : std::nullopt;
    std::optional<OperatorPortraitStore::Photo::Kind> entry;
    if (bound && m_store->photos().contains(*actor))
        entry = m_store->photos().value(*actor).kind;
    // A failed load is not mentioned during a save, whose result is about to replace it. With no
    // entry the optional is empty and compares unequal, so a photo not yet read is no failure.
    const bool loadFailed = entry == OperatorPortraitStore::Photo::Kind::failed && !m_saving;

    // A preview exists only in the welcome form, from the prepared photo until a failed save
    // clears it.
    if (!m_preview.isNull()) {
        m_previewLabel->setPixmap(roundPortraitPixmap(m_preview, m_previewLabel->parentWidget()->width(),
                                                      devicePixelRatioF()));
        m_portraitStack->setCurrentWidget(m_previewLabel);
    } else {
        // The welcome step shows initials only; the account page the stored photo.
        const std::optional<QUuid> shown = welcome ? std::nullopt : actor;
        // The operator is set only when it differs, so repeated syncs do not set the same one
        // again.
        if (m_portrait->operatorId() != shown)
            m_portrait->setOperator(shown, m_name);
        m_portraitStack->setCurrentWidget(m_portrait);
    }
    // While a save runs nothing can be pressed; the photo and the status
    // keep their colours (a disabled label would grey them). A refused
    // change is off saying why; the retry only reads.
    const std::optional<QString> refusal = m_refusal.isEmpty() ? std::nullopt : std::optional(plainToolTip(m_refusal));
    for (QAbstractButton *button : {m_choose, m_remove})
        setWriteControlState(*button, !m_saving, refusal);
    m_retry->setEnabled(!m_saving);
    // Status row and choose button exclude each other: in the welcome form the row takes the
    // button's place from the start of a save. The account page shows no status and just disables
    // its buttons.
    const bool status = welcome && (m_saving || m_confirmed);
    m_statusRow->setVisible(bound && status);
    m_statusMark->setVisible(m_confirmed);
    m_statusBusy->setVisible(!m_confirmed);
    m_status->setText(m_confirmed ? QStringLiteral("Profile photo saved") : QStringLiteral("Saving profile photo\u2026"));
    m_choose->setVisible(bound && !status);
    // Offered only when the store holds an actual image, as there is nothing to remove for a
    // missing or failed entry.
    m_remove->setVisible(bound && !welcome && entry == OperatorPortraitStore::Photo::Kind::image);
    m_retry->setVisible(bound && !welcome && loadFailed);

    // An error from saving comes before the note about a failed load and is red where the note is
    // grey. With neither, the label is hidden and leaves no gap.
    if (m_error) {
        m_message->setText(*m_error);
        setThemedLabelColor(m_message, settingsAlertRed());
        m_message->show();
    } else if (!welcome && bound && loadFailed) {
        m_message->setText(QStringLiteral("Your photo could not be loaded."));
        setThemedLabelColor(m_message, settingsMutedGrey());
        m_message->show();
    } else {
        m_message->clear();
        m_message->hide();
    }
    // The pieces shown or hidden above are placed on this turn: the store is
    // bound as the step shows, so the first frame would otherwise draw the
    // editor at its height without the choice and the button over the portrait.
    placeNow(*m_group);
}

// Does nothing when the reason is unchanged, so it can be called often without a needless sync.
void OperatorPhotoEditor::setWriteRefusal(const QString &reason)
{
    if (m_refusal == reason)
        return;
    m_refusal = reason;
    sync();
}

void OperatorPhotoEditor::choose()
{
    // Tested before the file dialog opens. save tests its own conditions again afterwards, since
    // the state may have changed while the dialog was up.
    if (m_saving || m_confirmed || !m_refusal.isEmpty())
        return;
    const QString path = m_chooseFile(window());
    if (path.isEmpty())
        return;
    QCoro::Task<void> saving = save(path);
    QCoro::connect(std::move(saving), this, [] {});
}

void OperatorPhotoEditor::retry()
{
    if (!m_store || !m_store->actor())
        return;
    const QUuid actor = *m_store->actor();
    // The failed entry is dropped first, so the load begins with nothing recorded for this
    // operator.
    m_store->forget(actor);
    QCoro::Task<void> loading = m_store->load(actor);
    // Tied to the store instead of the editor, as the read belongs to the store and may outlast
    // this widget.
    QCoro::connect(std::move(loading), m_store.data(), [] {});
}

QCoro::Task<void> OperatorPhotoEditor::save(std::optional<QString> path)
{
    if (m_saving || m_confirmed || !m_store || !m_store->tenant() || !m_store->actor())
        co_return;
    // Set before the first await, so a second call made while this one is suspended returns at the
    // guard above.
    m_saving = true;
    // Only a picked file counts as input to be held; a removal leaves this false, and holdsInput
    // with it.
    m_picked = path.has_value();
    m_error.reset();
    sync();
    QPointer<OperatorPhotoEditor> self(this);
    QPointer<OperatorPortraitStore> store = m_store;
    // Taken now, so that a store bound to someone else during the preparation is still asked to
    // save for the operator who picked the photo.
    const QUuid tenant = *m_store->tenant();
    const QUuid actor = *m_store->actor();
    std::optional<QByteArray> photo;
    std::optional<QString> failure;
    // Without a path nothing is prepared, and photo stays empty, which is how the store is told to
    // remove the portrait.
    if (path) {
        try {
            // Decoding and resizing a large file could block the interface, hence the other
            // thread. The task keeps its own copy of the path and touches no member.
            QCoro::Task<QByteArray> preparing = runOffThread(
                [file = *path] { return BrandImagePrep::preparePickedFile(file, BrandImagePrep::Slot::portrait).data; },
                OffThreadPriority::userInitiated);
            photo = co_await std::move(preparing);
        } catch (const BrandImagePrep::PrepError &error) {
            failure = error.description();
        }
    }
    // If the editor went away during the preparation, the photo is not sent. After the write the
    // same test only skips the display, as the store has already answered.
    if (!self)
        co_return;
    if (!failure && photo && isWelcome()) {
        m_preview = BoundedImageDecoder::decode(*photo);
        sync();
    }
    if (!failure) {
        // A store that has gone reads as a cancelled save, with the same wording as the catch
        // below.
        if (!store) {
            failure = QString::fromLatin1(CancelledError().what());
        } else {
            try {
                QCoro::Task<WriteOutcome> saving = store->save(photo, tenant, actor);
                const WriteOutcome outcome = co_await std::move(saving);
                if (!outcome.isApplied())
                    failure = outcome.message();
            } catch (const CancelledError &cancelled) {
                failure = QString::fromLatin1(cancelled.what());
            }
        }
    }
    if (!self)
        co_return;
    if (failure) {
        // Clearing the preview brings the portrait back, and lowering m_saving makes the buttons
        // usable for another try. The message is kSaveFailure followed by the reason.
        m_preview = QImage();
        m_error = QString::fromLatin1(kSaveFailure) + *failure;
        m_saving = false;
        m_picked = false;
        sync();
        co_return;
    }
    if (isWelcome() && photo) {
        // m_saving stays true through the confirmation, so nothing can be pressed until the action
        // has finished.
        m_confirmed = true;
        if (!MotionPreference::shared().reduceMotion()) {
            // Dropped to 0 before sync changes the text; otherwise the confirmation would flash at
            // full strength before fading in.
            m_confirmation->jumpTo(0);
            m_confirmation->animateTo(1, kConfirmationFadeMs, orvoEaseOut());
        }
        sync();
        // Leaves time to read the confirmation: of the 650 ms the fade takes 180, so about 470
        // remain at full opacity.
        QCoro::Task<void> pause = sleepFor(std::chrono::milliseconds(650), CancelToken());
        co_await std::move(pause);
        if (!self)
            co_return;
        // The copy lives in this coroutine's frame, so the callable and what it captured stay
        // alive while its task runs, even if the action destroys the editor.
        PhotoSaved finish = m_onPhotoSaved;
        QCoro::Task<void> finishing = finish();
        co_await std::move(finishing);
        if (!self)
            co_return;
    }
    // m_confirmed is not reset, so after a welcome save further calls are ignored; the account
    // page never sets it and can save again.
    m_saving = false;
    m_picked = false;
    sync();
}

} // namespace orvo
