// Overflows an int chosen at run time: under UBSan this stops the program.
#include <climits>
#include <cstdlib>

int main(int argc, char**) {
    volatile int big = INT_MAX - 1 + argc;
    return big + argc > 0 ? 0 : 1;
}
