/*
 * Decides whether a request fits a route or a fault, testing the cheap parts first and the
 * caller's own test last.
 */
#include "localbackend/RequestMatch.h"

#include "localbackend/HttpRequest.h"

namespace orvo::localbackend {

RequestMatch RequestMatch::any()
{
    return RequestMatch{{}, {}, true, {}};
}

RequestMatch RequestMatch::exact(QString method, QString path)
{
    return RequestMatch{std::move(method), std::move(path), false, {}};
}

RequestMatch RequestMatch::prefix(QString prefix, QString method)
{
    return RequestMatch{std::move(method), std::move(prefix), true, {}};
}

bool RequestMatch::matches(const HttpRequest &request) const
{
    if (!method.isEmpty() && method != request.method)
        return false;
    if (!(isPrefix ? pathHasPrefix(request.path, path) : request.path == path))
        return false;
    // Runs after method and path have matched, so the test can rely on both.
    return !where || where(request);
}

bool pathHasPrefix(QStringView path, QStringView prefix)
{
    if (prefix.isEmpty() || prefix.endsWith(u'/'))
        return path.startsWith(prefix);
    // Equality goes first: past it, a path starting with the prefix is longer, which keeps at() in
    // range.
    return path == prefix || (path.startsWith(prefix) && path.at(prefix.size()) == u'/');
}

} // namespace orvo::localbackend
