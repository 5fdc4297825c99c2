// Boost.JSON's out-of-line code, once for the whole program.
#include <boost/json/src.hpp>
