#include "publishing/callsheets/views/CallSheetSendSheet.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WrappingLabel.h"
#include "design/sheet/SheetParts.h"
#include "design/theme/Fonts.h"
#include "publishing/callsheets/CallSheetState.h"
#include "publishing/callsheets/views/CallSheetTexts.h"
#include "publishing/records/CallSheetRules.h"
#include "workspace/WorkspaceWrites.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

namespace orvo {

namespace {

DynamicColor sheetSecondary() { return palette::entry(palette::Name::textSecondary); }

QLabel *sheetLine(const QString &text, const QFont &font, DynamicColor color, QWidget *parent)
{
    QLabel *label = themedLabel(text, font, std::move(color), parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

CallSheetSendSheet::CallSheetSendSheet(Kind kind, CallSheetState &state, TenantContext context, AppState *app,
                                       QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_state(state)
    , m_context(std::move(context))
    , m_app(app)
{
    setObjectName(QStringLiteral("CallSheetSendSheet"));
    setMinimumWidth(420);
    resize(480, sizeHint().height());
    setThemedBackground(this, palette::entry(palette::Name::canvas));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(24);
    const bool notify = kind == Kind::notify;
    m_title = sheetLine(notify ? QStringLiteral("EMAIL THE UPDATE") : QStringLiteral("SEND BY EMAIL"),
                        withTracking(monoFont(11, FontWeight::Bold), 0.5), sheetSecondary(), this);
    column->addWidget(m_title);
    column->addWidget(sheetLine(notify ? QStringLiteral("Place or time changed. Mail carries the personal live link "
                                                        "only. No PDF is attached.")
                                       : QStringLiteral("Mail carries the personal live link only. No PDF is attached."),
                                interFont(13), palette::entry(palette::Name::textPrimary), this));

    m_audience = new QWidget(this);
    auto *audience = new QVBoxLayout(m_audience);
    audience->setContentsMargins(0, 0, 0, 0);
    audience->setSpacing(8);
    audience->addWidget(sheetLine(QStringLiteral("WHO TO EMAIL"), withTracking(monoFont(10, FontWeight::Bold), 0.5),
                                  sheetSecondary(), m_audience));
    auto *group = new QButtonGroup(m_audience);
    const QList<std::pair<CallSheetAudience, QString>> choices{
        {CallSheetAudience::affected, QString()},
        {CallSheetAudience::department, QStringLiteral("A department")},
        {CallSheetAudience::all, QStringLiteral("Everyone with an email")}};
    for (const auto &entry : choices) {
        const CallSheetAudience value = entry.first;
        auto *choice = new QRadioButton(entry.second, m_audience);
        group->addButton(choice);
        audience->addWidget(choice);
        m_choices.append(choice);
        connect(choice, &QRadioButton::toggled, this, [this, value](bool on) {
            if (!on || m_state.sendAudience == value)
                return;
            m_state.sendAudience = value;
            emit m_state.changed();
        });
    }
    m_department = new QComboBox(m_audience);
    m_department->setAccessibleName(QStringLiteral("Department"));
    for (const auto &[label, wire] : callSheetDepartmentOptions())
        m_department->addItem(label, wire);
    connect(m_department, &QComboBox::activated, this, [this](int index) {
        m_state.sendDepartment = m_department->itemData(index).toString();
        emit m_state.changed();
    });
    audience->addWidget(m_department);
    column->addWidget(m_audience);

    m_cancelledLine = sheetLine(QStringLiteral("Everyone with an email will be notified."),
                                withTracking(monoFont(10, FontWeight::Bold), 0.08),
                                palette::entry(palette::Name::warning), this);
    column->addWidget(m_cancelledLine);

    m_emailOption = new QWidget(this);
    auto *option = new QVBoxLayout(m_emailOption);
    option->setContentsMargins(0, 0, 0, 0);
    option->setSpacing(2);
    m_alsoEmail = new QCheckBox(QStringLiteral("Also email Orvo ID"), m_emailOption);
    m_alsoEmail->setFont(interFont(13));
    connect(m_alsoEmail, &QCheckBox::toggled, this, [this](bool on) {
        if (m_state.alsoEmailHolders == on)
            return;
        m_state.alsoEmailHolders = on;
        emit m_state.changed();
    });
    option->addWidget(m_alsoEmail);
    option->addWidget(sheetLine(QStringLiteral("Off by default. They already have the live sheet in Orvo ID."),
                                interFont(11), palette::entry(palette::Name::textMuted), m_emailOption));
    column->addWidget(m_emailOption);

    // The service's words: a run without spaces breaks where it must.
    m_error = new WrappingLabel({}, interFont(12), palette::entry(palette::Name::warning), this);
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_error);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_dismiss = new OrvoSecondaryButton(QStringLiteral("[ NOT NOW ]"), this);
    m_confirm = new OrvoPrimaryButton(notify ? QStringLiteral("[ SEND UPDATE ]") : QStringLiteral("[ SEND ]"), this);
    buttons->addWidget(m_dismiss);
    buttons->addWidget(m_confirm);
    column->addLayout(buttons);
    connect(m_dismiss, &QAbstractButton::clicked, this, [this] {
        if (m_state.sending)
            return;
        m_state.showSend = false;
        m_state.showNotify = false;
        m_state.sendError.reset();
        emit m_state.changed();
    });
    connect(m_confirm, &QAbstractButton::clicked, this, [this] {
        if (m_state.sending)
            return;
        QPointer<CallSheetState> store(&m_state);
        QCoro::connect(m_state.send(m_context.tenantId), store.data(), [] {});
    });
    connect(&m_state, &CallSheetState::changed, this, &CallSheetSendSheet::refresh);
    followWorkspaceWrites(m_app, this, [this] { refresh(); });
    refresh();
}

QString CallSheetSendSheet::affectedLabel() const
{
    const std::optional<CallSheetRead> selected = m_state.selectedSheet();
    const qint64 behind = selected ? selected->behindCount.value_or(0) : m_state.notifyBehindCount;
    return behind >= 1 ? QStringLiteral("Affected (%1 behind)").arg(behind) : QStringLiteral("Affected");
}

void CallSheetSendSheet::refresh()
{
    const bool cancellation = m_state.sendChangeKind == CallSheetChangeKind::cancelled;
    m_audience->setVisible(!cancellation);
    m_cancelledLine->setVisible(cancellation);
    m_emailOption->setVisible(cancellation || m_state.sendAudience != CallSheetAudience::affected);
    m_choices.at(0)->setText(affectedLabel());
    const int chosen = m_state.sendAudience == CallSheetAudience::affected     ? 0
                       : m_state.sendAudience == CallSheetAudience::department ? 1
                                                                               : 2;
    if (!m_choices.at(chosen)->isChecked())
        m_choices.at(chosen)->setChecked(true);
    m_department->setVisible(m_state.sendAudience == CallSheetAudience::department);
    const int department = m_department->findData(m_state.sendDepartment);
    if (department >= 0 && department != m_department->currentIndex())
        m_department->setCurrentIndex(department);
    if (m_alsoEmail->isChecked() != m_state.alsoEmailHolders)
        m_alsoEmail->setChecked(m_state.alsoEmailHolders);
    m_error->setText(m_state.sendError.value_or(QString()));
    m_error->setVisible(m_state.sendError.has_value());
    const bool sending = m_state.sending;
    holdSheetOpenWhileSending({m_dismiss}, sending);
    m_confirm->setText(sending ? QStringLiteral("[ SENDING\u2026 ]")
                       : m_kind == Kind::notify ? QStringLiteral("[ SEND UPDATE ]")
                                                : QStringLiteral("[ SEND ]"));
    // A workspace that takes no changes sends nothing: the button says why.
    const std::optional<QString> refusal = m_state.authorRefusal();
    m_confirm->setEnabled(!sending && !refusal);
    m_confirm->setToolTip(refusal ? plainToolTip(*refusal) : QString());
}

QString CallSheetSendSheet::titleText() const { return m_title->text(); }
QRadioButton *CallSheetSendSheet::audienceChoice(int index) const { return m_choices.value(index); }
bool CallSheetSendSheet::showsAudience() const { return !m_audience->isHidden(); }
bool CallSheetSendSheet::showsEmailOption() const { return !m_emailOption->isHidden(); }
QString CallSheetSendSheet::noticeText() const { return m_cancelledLine->isHidden() ? QString() : m_cancelledLine->text(); }
QString CallSheetSendSheet::errorText() const { return m_error->isHidden() ? QString() : m_error->text(); }

bool CallSheetSendSheet::refusesClose() const
{
    return m_state.sending;
}

} // namespace orvo
