// The REST service's tables as the stand-in keeps them across restarts.
#include "localbackend/rest/RestService.h"

#include "localbackend/StateJournal.h"

#include <QJsonArray>
#include <QJsonObject>

namespace orvo::localbackend {

namespace rest_state {

QString typeName(ColumnType type)
{
    return type == ColumnType::Uuid ? QStringLiteral("uuid") : QStringLiteral("json");
}

ColumnType typeNamed(const QString &name)
{
    return name == QLatin1String("uuid") ? ColumnType::Uuid : ColumnType::Json;
}

} // namespace rest_state

QJsonObject RestService::saveState() const
{
    // The tables' kept form is built again only when a table changed (the
    // copy held here shares them until then), the areas' forms are the very
    // objects of the last save while the areas did not move, and then the
    // whole state is the last one: the comparison with what was last written
    // takes it at once.
    const bool tablesMoved = !m_savedTables.isSharedWith(m_tables) || !m_savedState;
    if (tablesMoved) {
        QJsonObject tables;
        for (auto it = m_tables.cbegin(); it != m_tables.cend(); ++it) {
            const Table &table = it.value();
            QJsonArray columns;
            for (const QString &name : table.columns) {
                columns.append(QJsonObject{{QStringLiteral("name"), name},
                                           {QStringLiteral("type"),
                                            rest_state::typeName(table.types.value(name, ColumnType::Json))}});
            }
            QJsonObject kept{{QStringLiteral("columns"), columns}, {QStringLiteral("rows"), table.rows}};
            if (table.workspaceColumn)
                kept.insert(QStringLiteral("workspace_column"), *table.workspaceColumn);
            tables.insert(it.key(), kept);
        }
        m_savedTables = m_tables;
        m_savedTablesForm = tables;
    }
    QJsonObject areas = m_keptAreas;
    bool areasMoved = false;
    for (auto it = m_areaKeepers.cbegin(); it != m_areaKeepers.cend(); ++it) {
        const QJsonObject area = it.value()();
        areasMoved = areasMoved || !state_journal::sameAtAGlance(m_savedAreaForms.value(it.key()), area);
        m_savedAreaForms.insert(it.key(), area);
        areas.insert(it.key(), area);
    }
    if (!tablesMoved && !areasMoved)
        return *m_savedState;
    QJsonObject state{{QStringLiteral("tables"), m_savedTablesForm}};
    if (!areas.isEmpty())
        state.insert(QStringLiteral("areas"), areas);
    m_savedState = state;
    return state;
}

void RestService::restoreState(const QJsonObject &state, const QString &)
{
    m_keptAreas = state.value(QStringLiteral("areas")).toObject();
    // A kept table is what setTable() made of it (its cells typed, every key
    // of its rows among its columns), so it is taken back whole, not row by
    // row: the tests take a kept demo back for every test.
    const QJsonObject tables = state.value(QStringLiteral("tables")).toObject();
    for (auto it = tables.begin(); it != tables.end(); ++it) {
        const QJsonObject kept = it.value().toObject();
        Table table;
        for (const QJsonValue &column : kept.value(QStringLiteral("columns")).toArray()) {
            const QString name = column[QStringLiteral("name")].toString();
            const ColumnType type = rest_state::typeNamed(column[QStringLiteral("type")].toString());
            table.columns.append(name);
            if (type != ColumnType::Json)
                table.types.insert(name, type);
        }
        if (kept.value(QStringLiteral("workspace_column")).isString())
            table.workspaceColumn = kept.value(QStringLiteral("workspace_column")).toString();
        table.rows = kept.value(QStringLiteral("rows")).toArray();
        table.generation = ++m_tableGeneration;
        m_tables.insert(it.key(), table);
    }
}

void RestService::rollBack(const QJsonObject &kept, const QString &folder)
{
    m_tables.clear();
    m_orderedReads.clear();
    m_savedState.reset();
    restoreState(kept, folder);
    // An area made since (a workspace's first copy) goes back to blank.
    for (auto it = m_areaRestorers.cbegin(); it != m_areaRestorers.cend(); ++it)
        it.value()(m_keptAreas.value(it.key()).toObject());
}

} // namespace orvo::localbackend
