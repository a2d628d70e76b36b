/*
 * Pairs a check box with a sentence explaining it, shown as a label underneath or, when compact,
 * as a tooltip. The check box holds the only copy of the state: setOn() and isOn() go straight to
 * it, and clicks leave as toggled().
 */
#include "design/document/KeepInDirectoryToggle.h"

#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

#include <utility>

namespace orvo {

KeepInDirectoryToggle::KeepInDirectoryToggle(bool defaultOn, bool compact, const std::optional<QString> &title,
                                             const std::optional<QString> &explainer, QWidget *parent)
    : QWidget(parent)
    , m_box(new QCheckBox(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    const QString caption = title.value_or(compact ? QStringLiteral("Keep") : QStringLiteral("Keep in Directory"));
    // A caption from the form: "&" shows as typed.
    m_box->setText(QString(caption).replace(QLatin1Char('&'), QStringLiteral("&&")));
    m_box->setFont(interFont(compact ? 11 : 13));
    column->addWidget(m_box);
    // A given explainer wins even when it is empty. In compact mode no label is made and
    // m_explainer stays null.
    const QString explanation = explainer.value_or(defaultExplainer(defaultOn));
    if (compact) {
        m_box->setToolTip(plainToolTip(explanation));
    } else {
        m_explainer = themedLabel(explanation, interFont(11), palette::entry(palette::Name::textMuted), this);
        m_explainer->setWordWrap(true);
        column->addWidget(m_explainer);
    }
    // QCheckBox emits clicked for the user's action but not for setChecked(), which is what keeps
    // setOn() silent.
    connect(m_box, &QCheckBox::clicked, this, &KeepInDirectoryToggle::toggled);
}

QString KeepInDirectoryToggle::defaultExplainer(bool defaultOn)
{
    return defaultOn ? QStringLiteral("On by default. Uncheck if this name is only for this letter.")
                     : QStringLiteral("Off by default. Email or phone on the sheet do not file them unless you check "
                                      "this.");
}

bool KeepInDirectoryToggle::isOn() const
{
    return m_box->isChecked();
}

void KeepInDirectoryToggle::setOn(bool on)
{
    m_box->setChecked(on);
}

QWidget *makeLetterKeepInDirectoryToggle(bool on, std::function<void(bool)> changed, QWidget *parent)
{
    auto *toggle = new KeepInDirectoryToggle(true, false, std::nullopt, std::nullopt, parent);
    // The state comes from here; the true passed above only picks the wording.
    toggle->setOn(on);
    // With the toggle as context, the connection and the stored callback go when the toggle is
    // destroyed.
    QObject::connect(toggle, &KeepInDirectoryToggle::toggled, toggle, std::move(changed));
    return toggle;
}

} // namespace orvo
