// ZelvanoR: a reference viewer for the glass-bodied chips on phone boards.
#include "app/startup.h"

int main(int argc, char** argv)
{
    return zelvanor::RunZelvanor(argc, argv);
}
