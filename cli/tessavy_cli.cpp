// Headless front end on the core. (Skeleton: `inspect` arrives with the import work.)
#include <cstdio>
int main() {
    std::fprintf(stderr, "usage: tessavy-cli inspect FILE...\n");
    return 2;
}
