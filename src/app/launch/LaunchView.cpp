#include "app/launch/LaunchView.h"

#include "app/launch/ProgressSpinner.h"
#include "app/launch/ScreenLabel.h"
#include "design/brand/IridescentWordmark.h"
#include "design/theme/Fonts.h"

#include <QBoxLayout>

namespace orvo {

namespace {

constexpr int kItemSpacing = 24;
constexpr int kSpinnerExtraSpace = 8;

} // namespace

LaunchView::LaunchView(std::optional<QString> message, QWidget *parent)
    : LaunchScreen(parent)
    , m_message(std::move(message))
{
    setObjectName(QStringLiteral("launch"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_column = addCentredColumn(outer, 0, kItemSpacing);

    m_wordmark = new IridescentWordmark(QStringLiteral("Orvo"), 28, true);
    m_wordmark->setUsesToolbarPadding(true);
    m_column->addWidget(m_wordmark, 0, Qt::AlignHCenter);
    m_column->addSpacing(kSpinnerExtraSpace);
    m_spinner = new ProgressSpinner;
    m_column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    if (m_message)
        showMessage(*m_message);
}

void LaunchView::showMessage(const QString &message)
{
    m_message = message;
    if (m_messageLabel) {
        m_messageLabel->setText(message);
        return;
    }
    auto *label = new ScreenLabel(message, monoFont(11), ScreenLabel::secondaryStyle());
    label->setObjectName(QStringLiteral("message"));
    label->setAlignment(Qt::AlignHCenter);
    // Under the wordmark, above the spinner's extra space.
    m_column->insertWidget(m_column->indexOf(m_wordmark) + 1, label, 0, Qt::AlignHCenter);
    // A layout shows a widget added to a shown view only a turn later.
    label->show();
    m_messageLabel = label;
}

LaunchView::~LaunchView() = default;

QString LaunchView::authenticatingMessage()
{
    return QStringLiteral("// AUTHENTICATING...");
}

} // namespace orvo
