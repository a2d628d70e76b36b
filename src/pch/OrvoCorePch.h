// Headers nearly every translation unit includes, for the core family: Qt
// Core, QCoro and SQLite, nothing of QtGui or QtWidgets (see
// cmake/OrvoTargets.cmake), nor of Qt Network or WebSockets: the binary's
// network code lives apart (src/platform/net), so the units that use the
// network name its headers themselves. Specific headers only, never a
// module's umbrella header: the umbrella doubles the cost of every compile.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <QVariant>

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>

#include <sqlite3.h>
