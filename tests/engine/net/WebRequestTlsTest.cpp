// https requests always verify the server's certificate: a server with a self-signed certificate
// answers a client that does not check, and is refused by the web request.
#include "NetTest.h"

#include <cstdio>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <thread>

namespace nettest {
namespace {

// Writes a fresh self-signed certificate for 127.0.0.1 and its key as PEM files.
bool WriteSelfSignedCertificate(const std::string& certificatePath, const std::string& keyPath) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* certificate = X509_new();
    // Both creation calls return null on failure. From here on, ok carries any failure forward, so
    // the later steps are skipped and the cleanup still runs.
    bool ok = key && certificate;
    if (ok) {
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
        // Valid from now for 3600 seconds, so expiry is no reason for a refusal while the test
        // runs.
        X509_gmtime_adj(X509_getm_notBefore(certificate), 0);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
        X509_set_pubkey(certificate, key);
        X509_NAME* name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Using the subject as issuer makes the certificate self-signed. It has to happen before
        // X509_sign, because the signature covers the issuer field.
        X509_set_issuer_name(certificate, name);
        // X509_sign returns the signature's size, or 0 on failure.
        ok = X509_sign(certificate, key, EVP_sha256()) > 0;
    }
    FILE* certificateFile = ok ? std::fopen(certificatePath.c_str(), "wb") : nullptr;
    FILE* keyFile = ok ? std::fopen(keyPath.c_str(), "wb") : nullptr;
    ok = certificateFile && keyFile && PEM_write_X509(certificateFile, certificate) == 1 &&
         PEM_write_PrivateKey(keyFile, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    // Closing flushes the PEM text to disk before the server opens the files.
    if (certificateFile)
        std::fclose(certificateFile);
    if (keyFile)
        std::fclose(keyFile);
    // Both free functions accept null, so this also serves the path where a creation failed.
    X509_free(certificate);
    EVP_PKEY_free(key);
    return ok;
}

TEST_F(WebRequestTest, HttpsRefusesAnUntrustedCertificate) {
    const std::string certificate = (cdn.Root() / "cert.pem").string();
    const std::string key = (cdn.Root() / "key.pem").string();
    ASSERT_TRUE(WriteSelfSignedCertificate(certificate, key));
    httplib::SSLServer server(certificate.c_str(), key.c_str());
    ASSERT_TRUE(server.is_valid());
    server.Get("/", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("secret", "text/plain");
    });
    // Binding here, before the listener thread starts, makes the port number known to both
    // clients.
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread listener([&] { server.listen_after_bind(); });

    httplib::SSLClient trusting("127.0.0.1", port);
    trusting.enable_server_certificate_verification(false);
    const auto answer = trusting.Get("/");
    // Kept in a variable and asserted only after the join: a failed ASSERT returns from the test,
    // and destroying a thread that is still joinable ends the whole program.
    const bool served = answer && answer->status == 200 && answer->body == "secret";

    auto request = Fetch("https://127.0.0.1:" + std::to_string(port) + "/", 10);
    server.stop();
    listener.join();

    ASSERT_TRUE(served); // the server itself works
    EXPECT_EQ(request->Result(), engine::WebRequestResult::ConnectionError);
    EXPECT_NE(request->Error().find("certificate"), std::string::npos) << request->Error();
    EXPECT_EQ(BodyOf(*request), "");
}

} // namespace
} // namespace nettest
