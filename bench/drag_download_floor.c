/* The floor for bench/drag-download: one process that streams a URL into a file with libcurl, hashes
 * every piece with OpenSSL's SHA-256 as it writes it, and flushes the file to disk at the end.
 * Prints the hex digest. Usage: drag_download_floor URL FILE */
#include <curl/curl.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <stdio.h>
#include <unistd.h>

struct sink {
  int fd;
  EVP_MD_CTX* md;
};

static size_t on_body(char* data, size_t size, size_t n, void* user) {
  struct sink* s = user;
  size_t len = size * n, done = 0;
  while (done < len) {
    ssize_t w = write(s->fd, data + done, len - done);
    if (w <= 0) return 0;
    done += (size_t)w;
  }
  EVP_DigestUpdate(s->md, data, len);
  return len;
}

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  struct sink s = {open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644), EVP_MD_CTX_new()};
  if (s.fd < 0 || !s.md) return 1;
  EVP_DigestInit_ex(s.md, EVP_sha256(), NULL);
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_URL, argv[1]);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &s);
  curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 512L * 1024);
  if (curl_easy_perform(curl) != CURLE_OK) return 1;
  if (fsync(s.fd) != 0 || close(s.fd) != 0) return 1;
  unsigned char digest[32];
  unsigned int len = 0;
  EVP_DigestFinal_ex(s.md, digest, &len);
  for (unsigned int i = 0; i < len; i++) printf("%02x", digest[i]);
  printf("\n");
  return 0;
}
