#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;

namespace orvo {

// Whether a person typed into a document form is also filed in the
// Directory. The value belongs to the form: it is set from outside and each
// change is announced; `defaultOn` only picks the default explanation. The
// full toggle shows the explanation under it, the compact one as hover help.
class KeepInDirectoryToggle final : public QWidget
{
    Q_OBJECT
public:
    KeepInDirectoryToggle(bool defaultOn, bool compact, const std::optional<QString> &title = std::nullopt,
                          const std::optional<QString> &explainer = std::nullopt, QWidget *parent = nullptr);

    static QString defaultExplainer(bool defaultOn);
    bool isOn() const;
    // Shows the form's value without announcing it.
    void setOn(bool on);
    QCheckBox *checkBox() const { return m_box; }
    // The explanation shown under the toggle; none on a compact one.
    QLabel *explainerLabel() const { return m_explainer; }

signals:
    void toggled(bool on);

private:
    QCheckBox *m_box;
    QLabel *m_explainer = nullptr;
};

// The toggle a letter's form shows for a person typed into it: the full one,
// on by default, showing `on` and handing each change to `changed`.
QWidget *makeLetterKeepInDirectoryToggle(bool on, std::function<void(bool)> changed, QWidget *parent);

} // namespace orvo
