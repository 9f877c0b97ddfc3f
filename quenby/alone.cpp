/* A room of the recogniser linked whole on its own, with only what lies
   below it: that it links at all is the test. */
int main(void)
{
    return 0;
}
