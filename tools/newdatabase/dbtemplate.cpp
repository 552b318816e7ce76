// The library that carries the new database the build made, as the resource
// ":/db/newdatabase.db" (see cmake/NewDatabase.cmake).
