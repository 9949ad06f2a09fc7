// The program's one logging category, "zelvanor", for every diagnostic it
// writes (a picture or icon that cannot be shown, a missing font). Qt's
// default message handler prints these on stderr as "zelvanor: ...";
// QT_LOGGING_RULES="zelvanor.warning=false" silences them.
#pragma once

#include <QLoggingCategory>

namespace zelvanor {

Q_DECLARE_LOGGING_CATEGORY(lcZelvanor)

}  // namespace zelvanor
