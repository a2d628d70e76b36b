#include "localbackend/demo/DemoEvents.h"

#include "platform/json/JsonParse.h"

#include <QFile>
#include <QJsonValue>

namespace orvo::localbackend::demo {

QList<DemoEventFixture> eventFixtures()
{
    static const char *const kinds[] = {"dinner", "reception", "party", "show",
                                        "meeting", "screening", "presentation", "other"};
    QList<DemoEventFixture> fixtures;
    for (const char *kind : kinds) {
        const QString name = QString::fromLatin1(kind);
        QFile file(QStringLiteral(":/localbackend/demo/fixtures/events/%1.json").arg(name));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("demo event fixture %s is missing from the resources", kind);
        const QJsonObject root = parseJson(file.readAll()).toObject();
        fixtures.append({name, root.value(QStringLiteral("event")).toObject(),
                         root.value(QStringLiteral("checkin_summary")).toObject(),
                         root.value(QStringLiteral("answers")).toObject()});
    }
    return fixtures;
}

} // namespace orvo::localbackend::demo
