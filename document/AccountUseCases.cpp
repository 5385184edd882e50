#include "document/AccountUseCases.h"

namespace lrvzq {

} // namespace lrvzq
