// ance-cli: the headless front end.
#include "Cli.h"

#include "product/EmbeddedBooks.h"

int main(int argc, char** argv) { return ance::cli::run(argc, argv, ance::embeddedProductDatabase()); }
