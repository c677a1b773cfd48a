/*
 * Keeps one process-wide handler. Report rethrows the captured error to learn its type and passes
 * std::exception values on unchanged. Anything else is wrapped in a runtime_error.
 */
#include "DefaultErrorHandler.h"

#include <stdexcept>

namespace ruvello {

namespace {

DefaultErrorHandler::Handler& handler()
{
    static DefaultErrorHandler::Handler function;
    return function;
}

} // namespace

void DefaultErrorHandler::Report(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        // With no handler installed, the original exception leaves Report.
        if (!handler())
            throw;
        handler()(e);
    } catch (...) {
        if (!handler())
            throw;
        handler()(std::runtime_error("Unbekannter Fehler"));
    }
}

void DefaultErrorHandler::Set(Handler function)
{
    handler() = std::move(function);
}

} // namespace ruvello
