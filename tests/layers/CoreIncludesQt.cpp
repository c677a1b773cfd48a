// Must not compile: the conversion core has no Qt on its include path.
#include <QString>
