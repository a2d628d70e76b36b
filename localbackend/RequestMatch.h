#pragma once

#include <QString>
#include <QStringView>

#include <functional>

namespace orvo::localbackend {

struct HttpRequest;

// Which requests a route or a fault applies to: a method (empty: any) and an
// exact path or a path prefix, and, when set, a test of the request itself
// (the faults that hit only one kind of call under a prefix).
struct RequestMatch {
    QString method;
    QString path;
    bool isPrefix = false;
    std::function<bool(const HttpRequest &)> where;

    static RequestMatch any();
    static RequestMatch exact(QString method, QString path);
    static RequestMatch prefix(QString prefix, QString method = {});

    bool matches(const HttpRequest &request) const;
};

// A prefix ending in "/" matches any path starting with it; otherwise it
// matches the path itself and paths continuing with "/" ("/auth/v1" matches
// "/auth/v1" and "/auth/v1/otp", not "/auth/v10").
bool pathHasPrefix(QStringView path, QStringView prefix);

} // namespace orvo::localbackend
