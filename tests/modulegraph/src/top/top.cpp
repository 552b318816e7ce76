/*
 * Wraps the inline top() in an ordinary function that other translation units can link to.
 */
#include "top/top.h"

int topValue()
{
    return top();
}
