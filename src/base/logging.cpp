/*
 * Defines the logging category the header declares, under the name "zelvanor".
 */
#include "base/logging.h"

namespace zelvanor {

Q_LOGGING_CATEGORY(lcZelvanor, "zelvanor")

}  // namespace zelvanor
