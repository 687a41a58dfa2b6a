// Compiled against one layer's view with PROBE_HEADER set to a header: it
// compiles exactly when the layer may include that header.
#include PROBE_HEADER

int main()
{
    return 0;
}
