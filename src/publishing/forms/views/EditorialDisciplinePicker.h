#pragma once

#include <QStringList>
#include <QWidget>

namespace orvo {

class OrvoFilterMenu;

// Up to three disciplines of a person, chosen from the talent types in a
// menu of toggles, shown as one summary line. The list belongs to the form:
// setValues() puts it in, valuesChanged() hands every change back.
class EditorialDisciplinePicker final : public QWidget
{
    Q_OBJECT

public:
    explicit EditorialDisciplinePicker(QWidget *parent = nullptr);

    const QStringList &values() const noexcept { return m_values; }
    void setValues(const QStringList &values);
    OrvoFilterMenu *menu() const { return m_menu; }

signals:
    void valuesChanged(const QStringList &values);

private:
    void sync();

    QStringList m_values;
    OrvoFilterMenu *m_menu = nullptr;
};

} // namespace orvo
