// The stand-in's routes, one function per area; each registers its handlers on a server.
#pragma once

#include "records.h"

class Faults;
class Service;
class Listener;

void addSessionRoutes(httplib::Server &server, Context &ctx); // signin, me, online, location
void addJobRoutes(httplib::Server &server, Context &ctx);     // jobs, accept, job, otp, fail, deliver
void addPickupRoutes(httplib::Server &server, Context &ctx);  // pickups, their code and done
void addMoneyRoutes(httplib::Server &server, Context &ctx);   // money, history
void addSharedRoutes(httplib::Server &server, Context &ctx);  // registry, content, help, placements
void addPageRoutes(httplib::Server &server, Context &ctx);    // join, help centre, web apps, payment
void addOperatorRoutes(httplib::Server &server, Context &ctx, Service &service);

// Records a text message that the stand-in "sends" instead of a real SMS.
void recordSms(Db &db, const Json &partner, const std::string &phone, const std::string &kind,
               const std::string &refNo, const std::string &code);
// Stores an uploaded proof photo under a name of the stand-in's own; "" when none was sent.
std::string savePhoto(const Context &ctx, const httplib::Request &req, const std::string &stem);
// Reads an optional decimal form field as a coordinate within `limit`; null when absent or bad.
Json coordinate(const std::string &text, double limit);
