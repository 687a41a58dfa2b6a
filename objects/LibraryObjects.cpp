#include "objects/LibraryObjects.h"

void DestroyLibraryObject(TypeRecord* t, char* block)
{
    (void)t;
    (void)block;
}
